// Draws a busy room's user list offscreen into a PNG. The icon strips come
// from the resource library when it is found (cut into 16 x 16 cells, each
// transparent where it has the colour of its bottom-left pixel); the seal
// stamps and the badge are drawn here. Usage:
//   client_userlist_screenshot <output.png> [Quenry.rcc]
#include <QApplication>
#include <QFile>
#include <QListView>
#include <QPainter>
#include <QPainterPath>
#include <QResource>

#include <cstdio>

#include "client/gui/PictureList.h"
#include "client/userlist/UserListPanel.h"
#include "shared/GbkText.h"
#include "shared/ProgramFolder.h"

namespace {

// The side of one icon cell in pixels; strips must be exactly this tall.
constexpr int Cell = 16;

// Cuts a strip into square cells from left to right, so a 48 x 16 strip adds three pixmaps; a null
// strip, a wrong height or a width that is not a multiple of 16 adds nothing.
void AddStrip(TPixmapList& list, const QImage& strip)
{
    if (strip.isNull() || strip.height() != Cell || strip.width() % Cell) return;
    // ARGB32 makes each scanline an array of QRgb, so a pixel can be cleared by writing 0 to it.
    const QImage source = strip.convertToFormat(QImage::Format_ARGB32);
    for (int x = 0; x < source.width(); x += Cell) {
        QImage cell = source.copy(x, 0, Cell, Cell);
        // The key compares only the RGB bits and ignores alpha; every pixel of the cell with that
        // colour, including the corner itself, becomes fully transparent.
        const QRgb key = cell.pixel(0, Cell - 1) & 0x00FFFFFF;
        for (int y = 0; y < Cell; ++y) {
            auto* line = reinterpret_cast<QRgb*>(cell.scanLine(y));
            for (int i = 0; i < Cell; ++i)
                if ((line[i] & 0x00FFFFFF) == key) line[i] = 0;
        }
        list.Add(QPixmap::fromImage(cell));
    }
}

// Fails when the file is missing or cannot be registered; both strips go into the same list, level
// cells first, and fewer than 167 cells in total counts as failure.
bool LoadIcons(TPixmapList& icons, const QString& bundle)
{
    if (!QFile::exists(bundle) || !QResource::registerResource(bundle)) return false;
    AddStrip(icons, QImage(QStringLiteral(":/BMP/UserLevel"), "BMP"));
    AddStrip(icons, QImage(QStringLiteral(":/BMP/UserOrder"), "BMP"));
    return icons.Count() >= 167;
}

// Stand-ins when no resource library is at hand: a disc per cell, coloured by index.
void DrawIcons(TPixmapList& icons)
{
    // The hue moves 47 degrees per index, wrapping at 360, so index 8 gets hue 16.
    for (int i = 0; i < 167; ++i) {
        QPixmap pixmap(Cell, Cell);
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor::fromHsv((i * 47) % 360, 150, 225));
        p.drawEllipse(QRectF(2, 2, 12, 12));
        icons.Add(pixmap);
    }
}

// The frame and the text use the colour at full strength, and the fill uses the same colour at
// alpha 40.
QPixmap Stamp(const QString& text, QColor color)
{
    QPixmap pixmap(45, 22);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(color, 1.6));
    p.setBrush(QColor(color.red(), color.green(), color.blue(), 40));
    p.drawRoundedRect(QRectF(1.5, 2.5, 42, 17), 4, 4);
    QFont font(QStringLiteral("Noto Sans CJK SC"));
    font.setPixelSize(11);
    font.setBold(true);
    p.setFont(font);
    p.setPen(color);
    p.drawText(QRectF(0, 2, 45, 18), Qt::AlignCenter, text);
    return pixmap;
}

// A filled shield outline with a white tick, used only when the resource library has no badge
// image.
QPixmap Badge()
{
    QPixmap pixmap(12, 12);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath shield;
    shield.moveTo(6, 0.5);
    shield.lineTo(11.5, 2.5);
    shield.lineTo(11, 7);
    shield.quadTo(9.5, 10, 6, 11.5);
    shield.quadTo(2.5, 10, 1, 7);
    shield.lineTo(0.5, 2.5);
    shield.closeSubpath();
    p.setPen(QPen(QColor(0x1D, 0x4E, 0x9E), 1));
    p.setBrush(QColor(0x2F, 0x6F, 0xD0));
    p.drawPath(shield);
    p.setPen(QPen(Qt::white, 1.4));
    p.drawLine(QPointF(3.5, 6), QPointF(5.5, 8));
    p.drawLine(QPointF(5.5, 8), QPointF(8.8, 3.8));
    return pixmap;
}

// Fields are passed to AddUser in this order; seal is -1 or 0 to 2 here, and main adds exactly
// three stamps.
struct TMember {
    int32_t id;
    const char* name;
    int role, vip, star, mic, face;
    bool camera, stealth, banned;
    int seal;
};

// A room on a busy evening: its owners and managers, hosts on the mics,
// paying members, a castle lord, a hidden patrol, members with seals.
const TMember Members[] = {
    {880001, "城主·凌云", 100, 1080, 0, 0, 3, true, false, false, -1},
    {880002, "小桃红", 50, 1030, 0, 1, 12, true, false, false, -1},
    {880003, "夜色温柔", 49, 1010, 0, 0, 7, false, false, false, -1},
    {880004, "阿杰_DJ", 0, 2014, 2018, 1, 21, true, false, false, -1},
    {880005, "糖糖主持", 0, 2012, 0, 2, 16, true, false, false, -1},
    {880006, "首富大人", 0, 1070, 0, 0, 5, true, false, false, -1},
    {880007, "超级大亨王", 0, 1040, 0, 0, 9, false, false, false, 0},
    {880008, "Sunny", 30, 1020, 0, 0, 14, true, false, false, -1},
    {880009, "管理员-小北", 30, 0, 0, 0, 2, false, false, false, -1},
    {880010, "巡管007", 70, 0, 0, 0, 0, false, true, false, -1},
    {880011, "临时管理", 29, 0, 0, 0, 30, false, false, false, -1},
    {880012, "蓝色妖姬", 0, 1010, 0, 3, 25, true, false, false, 1},
    {880013, "黄金VIP", 0, 1020, 0, 0, 33, false, false, false, -1},
    {880014, "代理商老李", 25, 2500, 0, 0, 11, false, false, false, -1},
    {880015, "张三", 0, 100, 0, 0, 1, false, false, false, -1},
    {880016, "李四", 0, 100, 0, 0, 4, true, false, false, -1},
    {880017, "王小五", 0, 0, 0, 0, 8, false, false, true, -1},
    {880018, "听歌的猫", 0, 0, 0, 0, 17, false, false, false, 2},
    {880019, "Echo", 0, 100, 0, 0, 19, false, false, false, -1},
    {880020, "一代神女", 0, 2030, 0, 0, 27, true, false, false, -1},
    {880021, "最佳MC小宇", 0, 2015, 0, 0, 22, true, false, false, -1},
    {880022, "大亨陈", 0, 1030, 0, 0, 6, false, false, false, -1},
    {880023, "路人甲", 0, 0, 0, 0, 10, false, false, false, -1},
    {880024, "路人乙", 0, 0, 0, 0, 13, false, false, false, -1},
    {880025, "周末愉快", 0, 100, 0, 0, 20, false, false, false, -1},
    {880026, "月光宝盒", 0, 0, 0, 0, 35, false, false, false, -1},
};

} // namespace

int main(int argc, char** argv)
{
    // Only sets the offscreen platform when none is set, and it must come before QApplication
    // reads the variable.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <output.png> [Quenry.rcc]\n", argv[0]);
        return 2;
    }
    const QString output = QString::fromLocal8Bit(argv[1]);
    const QString bundle = argc > 2 ? QString::fromLocal8Bit(argv[2]) : ProgramFolder() + QStringLiteral("Quenry.rcc");

    TPixmapList icons, seals, badges;
    if (!LoadIcons(icons, bundle)) {
        std::fprintf(stderr, "client_userlist_screenshot: no icon strips in %s, drawing stand-ins\n", qPrintable(bundle));
        icons = {};
        DrawIcons(icons);
    }
    seals.Add(Stamp(QStringLiteral("可爱"), QColor(0xE5, 0x48, 0x4D)));
    seals.Add(Stamp(QStringLiteral("帅哥"), QColor(0x2F, 0x6F, 0xD0)));
    seals.Add(Stamp(QStringLiteral("麦霸"), QColor(0x8B, 0x5C, 0xF6)));
    // The program's badge when the resource library has one.
    const QImage badge(QStringLiteral(":/PNG/UserListBadge"));
    badges.Add(badge.isNull() ? Badge() : QPixmap::fromImage(badge));

    TUserListPanel panel;
    // The panel keeps pointers to the three lists; they are declared before the panel, so they are
    // destroyed after it.
    panel.SetImages(&icons, &seals, &badges);
    panel.SetUserID(880023);
    for (const TMember& m : Members)
        panel.AddUser(m.id, Utf8ToGbk(m.name), m.face, m.role, m.vip, m.star, m.mic, m.camera, m.stealth, m.banned,
                      m.seal);
    panel.resize(262, 470);
    panel.show();
    // Events are processed after show and again after the selection, so the list is laid out and
    // repainted before the grab.
    QApplication::processEvents();
    panel.SelectUser(880008);
    QApplication::processEvents();

    const bool ok = panel.grab().save(output);
    std::fprintf(stderr, "client_userlist_screenshot: %s %s\n", ok ? "wrote" : "could not write", qPrintable(output));
    return ok ? 0 : 1;
}
