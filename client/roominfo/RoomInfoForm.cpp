/*
 * Builds and runs the room settings window: four tabs whose boxes are filled from copies of a room
 * record and its four text areas, then written back into those copies. Fill takes the copies,
 * loads every box and disables controls by VIP level and role. Each set button on the function tab
 * compares one box with its field and reports through FOnUpdate only when they differ. 确定 reads
 * every box, notes whether any record field or any text area changed, reports once and hides. The
 * RoomInfoRules helpers do the parsing, the limits and the welcome text, so the window itself
 * holds only the widgets and the copies.
 */
#include "client/roominfo/RoomInfoForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "client/roominfo/RoomInfoRules.h"
#include "shared/GbkText.h"
#include "shared/Roles.h"

namespace {

using namespace RoomInfoRules;

// NewMemo enforces this on every text change. It counts QString units, not bytes; the byte limit
// of a text area is applied separately when 确定 cuts the GBK text to AreaBytes.
constexpr int MemoLimit = 500;  // characters a memo takes
// One byte less than RoomTextSize. Every text area written by 确定 is cut to this many GBK bytes,
// and the welcome composer gets the same figure.
constexpr std::size_t AreaBytes = RoomTextSize - 1;
// Byte caps for the GBK room name and password, applied by CutGbk before a value goes into the
// record copy.
constexpr std::size_t RoomNameBytes = 50;
constexpr std::size_t PasswordBytes = 33;

// The colour list: Windows colour values (red in the low byte) and their names.
struct TNamedColor {
    uint32_t Value;
    const char* Name;
};
// Sixteen entries, offered in this order in the welcome colour list; SelectColor appends a stored
// colour that is not in this table.
constexpr TNamedColor Colors[] = {
    {0x000000, "黑色"}, {0x000080, "褐红色"}, {0x008000, "绿色"}, {0x008080, "橄榄色"},
    {0x800000, "深蓝色"}, {0x800080, "紫色"}, {0x808000, "蓝绿色"}, {0x808080, "灰色"},
    {0xC0C0C0, "银色"}, {0x0000FF, "红色"}, {0x00FF00, "亮绿色"}, {0x00FFFF, "黄色"},
    {0xFF0000, "蓝色"}, {0xFF00FF, "紫红色"}, {0xFFFF00, "浅绿色"}, {0xFFFFFF, "白色"},
};

QColor QtColor(uint32_t windowsColor)
{
    // Takes the low byte as red and the high byte as blue, so 0x0000FF (红色) becomes QColor(255, 0,
    // 0).
    return QColor(windowsColor & 0xFF, (windowsColor >> 8) & 0xFF, (windowsColor >> 16) & 0xFF);
}

QIcon Swatch(uint32_t windowsColor)
{
    QPixmap pixmap(14, 14);
    pixmap.fill(QtColor(windowsColor));
    // The temporary QPainter draws the outline with its default pen and is destroyed at the end of
    // this statement, so painting is finished before the pixmap goes into the icon.
    QPainter(&pixmap).drawRect(0, 0, 13, 13);
    return QIcon(pixmap);
}

QPlainTextEdit* NewMemo(const char* name, QWidget* parent)
{
    auto* memo = new QPlainTextEdit(parent);
    memo->setObjectName(QLatin1String(name));
    // At most MemoLimit characters, as typed or pasted.
    QObject::connect(memo, &QPlainTextEdit::textChanged, memo, [memo] {
        const QString text = memo->toPlainText();
        // Replacing the text emits textChanged again, but that second call finds at most MemoLimit
        // characters and returns here, so the handler goes no deeper.
        if (text.size() <= MemoLimit) return;
        memo->setPlainText(text.left(MemoLimit));
        // Puts the caret after the kept text. A paste past the limit loses its tail: 480
        // characters plus a 40-character paste keeps 500.
        memo->moveCursor(QTextCursor::End);
    });
    return memo;
}

std::string AreaText(const TRoomTexts& texts, int area)
{
    // Copies one of the text areas, still as GBK bytes; the callers use 0 for the welcome text and
    // 1 to 3 for the three notices.
    return std::string(texts.Texts[area].View());
}

// Inverted boxes are ticked when the field is 0.
void SetBox(QCheckBox* box, uint8_t field, bool inverted)
{
    box->setChecked(inverted ? field == 0 : field != 0);
}

uint8_t BoxValue(const QCheckBox* box, bool inverted)
{
    // A ticked plain box gives 1, a ticked inverted box gives 0 and an unticked inverted box gives
    // 1. A field that held 2 comes back as 1 after SetBox and BoxValue, and btnOKClick counts that
    // as a change.
    return (box->isChecked() != inverted) ? 1 : 0;
}

}  // namespace

TfrmRoomInfo::TfrmRoomInfo(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("frmRoomInfo"));
    setWindowTitle(QStringLiteral("房间信息"));
    // Not modal, so the room window stays usable while this one is open.
    setModal(false);
    resize(446, 350);

    auto* root = new QVBoxLayout(this);
    pcRoomManage = new QTabWidget(this);
    pcRoomManage->setObjectName(QStringLiteral("pcRoomManage"));
    // The info tab is created empty and Fill hides it, so after a fill only the other three tabs
    // show.
    tbInfoManage = new QWidget(pcRoomManage);
    tbInfoManage->setObjectName(QStringLiteral("tbInfoManage"));
    pcRoomManage->addTab(tbInfoManage, QStringLiteral("信息管理"));
    pcRoomManage->addTab(BuildActionTab(), QStringLiteral("功能设置"));
    pcRoomManage->addTab(BuildWelcomeTab(), QStringLiteral("迎宾设置"));
    pcRoomManage->addTab(BuildNotifyTab(), QStringLiteral("公告管理"));
    root->addWidget(pcRoomManage, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    btnOK = new QPushButton(QStringLiteral("确定"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnCancel = new QPushButton(QStringLiteral("取消"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    root->addLayout(buttons);
    connect(btnOK, &QPushButton::clicked, this, &TfrmRoomInfo::btnOKClick);
    // 取消 only hides. The copies and boxes stay as they are until the next Fill replaces them.
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::hide);
}

QWidget* TfrmRoomInfo::BuildActionTab()
{
    tbActionManage = new QWidget(this);
    tbActionManage->setObjectName(QStringLiteral("tbActionManage"));
    auto* grid = new QGridLayout(tbActionManage);
    grid->setVerticalSpacing(3);
    int row = 0;
    // Adds one row: the edit spans columns 0 and 1, its button sits in column 2, and the shared
    // row counter moves on, so the calls below fill rows in call order.
    const auto line = [&](QLineEdit*& edit, const char* editName, QPushButton*& button, const char* buttonName,
                          const QString& caption) {
        edit = new QLineEdit(tbActionManage);
        edit->setObjectName(QLatin1String(editName));
        button = new QPushButton(caption, tbActionManage);
        button->setObjectName(QLatin1String(buttonName));
        grid->addWidget(edit, row, 0, 1, 2);
        grid->addWidget(button, row, 2);
        ++row;
    };
    // The five rows map to OwnerId, then OwnerId2 to OwnerId5 in order, matching the connects
    // below and the number boxes in Fill and btnOKClick.
    line(edtRoomMaster, "edtRoomMaster", btnSetRoomOwner, "btnSetRoomOwner", QStringLiteral("设置代理号"));
    line(edtRoomOwner1, "edtRoomOwner1", btnSetRoomOwner1, "btnSetRoomOwner1", QStringLiteral("设置副室主1"));
    line(edtRoomOwner2, "edtRoomOwner2", btnSetRoomOwner2, "btnSetRoomOwner2", QStringLiteral("设置副室主2"));
    line(edtRoomOwner3, "edtRoomOwner3", btnSetRoomOwner3, "btnSetRoomOwner3", QStringLiteral("设置副室主3"));
    line(edtRoomOwner4, "edtRoomOwner4", btnSetRoomOwner4, "btnSetRoomOwner4", QStringLiteral("设置副室主4"));
    // Hint rows span all three columns on a row of their own.
    auto* label2 = new QLabel(QStringLiteral("(设置0为取消副室主功能)"), tbActionManage);
    label2->setObjectName(QStringLiteral("Label2"));
    grid->addWidget(label2, row++, 0, 1, 3);
    line(editRoomName, "editRoomName", btnSetRoomName, "btnSetRoomName", QStringLiteral("修改房间名"));
    line(edtPwd, "edtPwd", btnSetRoomPwd, "btnSetRoomPwd", QStringLiteral("修改密码"));
    auto* label1 = new QLabel(QStringLiteral("(不填写表示没有密码)"), tbActionManage);
    label1->setObjectName(QStringLiteral("Label1"));
    grid->addWidget(label1, row++, 0, 1, 3);
    cbbSpeed = new QComboBox(tbActionManage);
    cbbSpeed->setObjectName(QStringLiteral("cbbSpeed"));
    cbbSpeed->addItems({QStringLiteral("慢速"), QStringLiteral("中速"), QStringLiteral("快速"), QStringLiteral("超快"),
                        QStringLiteral("特快")});
    btnSetSpeed = new QPushButton(QStringLiteral("设置礼品速度"), tbActionManage);
    btnSetSpeed->setObjectName(QStringLiteral("btnSetSpeed"));
    grid->addWidget(cbbSpeed, row, 0, 1, 2);
    grid->addWidget(btnSetSpeed, row++, 2);
    // Starts disabled; ApplyPermissions turns the owner box and button back on only for site
    // managers.
    edtRoomMaster->setEnabled(false);

    // Check boxes go three to a row; the row counter advances only on the third box of each row.
    const auto box = [&](QCheckBox*& check, const char* name, const QString& caption, int r, int c) {
        check = new QCheckBox(caption, tbActionManage);
        check->setObjectName(QLatin1String(name));
        grid->addWidget(check, r, c);
    };
    box(chkBet, "chkBet", QStringLiteral("允许玩骰子"), row, 0);
    box(chkCloseRoom, "chkCloseRoom", QStringLiteral("关闭聊天室"), row, 1);
    box(chkFreeAddPubMic, "chkFreeAddPubMic", QStringLiteral("自由排麦"), row++, 2);
    box(chkFreeAddPriMic, "chkFreeAddPriMic", QStringLiteral("自由上私麦"), row, 0);
    box(chkSendColorWord, "chkSendColorWord", QStringLiteral("允许发送彩字"), row, 1);
    box(chkDisableEnterInfo, "chkDisableEnterInfo", QStringLiteral("屏蔽用户进出信息"), row++, 2);
    box(chkDisablePubChat, "chkDisablePubChat", QStringLiteral("屏蔽公聊信息"), row, 0);
    box(chkDisablePriChat, "chkDisablePriChat", QStringLiteral("屏蔽私聊信息"), row, 1);
    box(chkDisableRoomNotice, "chkDisableRoomNotice", QStringLiteral("屏蔽临时公告"), row++, 2);

    // Each set button writes only its own field through SetNumber, so pressing one leaves the
    // other boxes' edits unsaved until 确定.
    connect(btnSetRoomOwner, &QPushButton::clicked, this, [this] { SetNumber(edtRoomMaster, &TRoomRecord::OwnerId); });
    connect(btnSetRoomOwner1, &QPushButton::clicked, this,
            [this] { SetNumber(edtRoomOwner1, &TRoomRecord::OwnerId2); });
    connect(btnSetRoomOwner2, &QPushButton::clicked, this,
            [this] { SetNumber(edtRoomOwner2, &TRoomRecord::OwnerId3); });
    connect(btnSetRoomOwner3, &QPushButton::clicked, this,
            [this] { SetNumber(edtRoomOwner3, &TRoomRecord::OwnerId4); });
    connect(btnSetRoomOwner4, &QPushButton::clicked, this,
            [this] { SetNumber(edtRoomOwner4, &TRoomRecord::OwnerId5); });
    connect(btnSetRoomName, &QPushButton::clicked, this, &TfrmRoomInfo::btnSetRoomNameClick);
    connect(btnSetRoomPwd, &QPushButton::clicked, this, &TfrmRoomInfo::btnSetRoomPwdClick);
    connect(btnSetSpeed, &QPushButton::clicked, this, &TfrmRoomInfo::btnSetSpeedClick);
    return tbActionManage;
}

QWidget* TfrmRoomInfo::BuildWelcomeTab()
{
    tbWelcomeManage = new QWidget(this);
    tbWelcomeManage->setObjectName(QStringLiteral("tbWelcomeManage"));
    auto* layout = new QVBoxLayout(tbWelcomeManage);
    layout->addWidget(new QLabel(QStringLiteral("房主在房间时，新进房间的用户都会收到房主的问候："), tbWelcomeManage));
    auto* styles = new QGridLayout;
    CmbWelcomeStyle = new QComboBox(tbWelcomeManage);
    CmbWelcomeStyle->setObjectName(QStringLiteral("CmbWelcomeStyle"));
    QStringList families = QFontDatabase::families();
    // 宋体 is put first when the system lacks it, so the setCurrentText below and the default style
    // find an item.
    if (!families.contains(QStringLiteral("宋体"))) families.prepend(QStringLiteral("宋体"));
    CmbWelcomeStyle->addItems(families);
    CmbWelcomeStyle->setCurrentText(QStringLiteral("宋体"));
    CmbWelcomeShape = new QComboBox(tbWelcomeManage);
    CmbWelcomeShape->setObjectName(QStringLiteral("CmbWelcomeShape"));
    CmbWelcomeShape->addItems({QStringLiteral("常规"), QStringLiteral("粗体"), QStringLiteral("斜体")});
    CmbWelcomeSize = new QComboBox(tbWelcomeManage);
    CmbWelcomeSize->setObjectName(QStringLiteral("CmbWelcomeSize"));
    CmbWelcomeSize->addItems({QStringLiteral("8"), QStringLiteral("9"), QStringLiteral("10"), QStringLiteral("11"),
                              QStringLiteral("12"), QStringLiteral("14"), QStringLiteral("16"), QStringLiteral("18")});
    // Default size 9, the same fallback that SizeItem and StyleFromBoxes use.
    CmbWelcomeSize->setCurrentText(QStringLiteral("9"));
    CmbWelcomeColor = new QComboBox(tbWelcomeManage);
    CmbWelcomeColor->setObjectName(QStringLiteral("CmbWelcomeColor"));
    // Each item carries its Windows colour value as data. SelectColor and StyleFromBoxes look
    // colours up by that data, not by the name.
    for (const TNamedColor& c : Colors)
        CmbWelcomeColor->addItem(Swatch(c.Value), QString::fromUtf8(c.Name), QVariant::fromValue(c.Value));
    styles->addWidget(new QLabel(QStringLiteral("字体："), tbWelcomeManage), 0, 0);
    styles->addWidget(CmbWelcomeStyle, 0, 1);
    styles->addWidget(new QLabel(QStringLiteral("字形："), tbWelcomeManage), 0, 2);
    styles->addWidget(CmbWelcomeShape, 0, 3);
    styles->addWidget(new QLabel(QStringLiteral("大小："), tbWelcomeManage), 1, 0);
    styles->addWidget(CmbWelcomeSize, 1, 1);
    styles->addWidget(new QLabel(QStringLiteral("颜色："), tbWelcomeManage), 1, 2);
    styles->addWidget(CmbWelcomeColor, 1, 3);
    layout->addLayout(styles);
    // Only the first line of this memo is kept when 确定 composes area 0.
    memoRoomNotify = NewMemo("memoRoomNotify", tbWelcomeManage);
    layout->addWidget(memoRoomNotify, 1);
    return tbWelcomeManage;
}

QWidget* TfrmRoomInfo::BuildNotifyTab()
{
    tbNotifyManage = new QWidget(this);
    tbNotifyManage->setObjectName(QStringLiteral("tbNotifyManage"));
    auto* layout = new QVBoxLayout(tbNotifyManage);
    layout->addWidget(new QLabel(QStringLiteral("公告设置支持htlm，您可以设置3条房间公告"), tbNotifyManage));
    // The three memos map to text areas 1, 2 and 3, in order.
    MemoNotify1 = NewMemo("MemoNotify1", tbNotifyManage);
    MemoNotify2 = NewMemo("MemoNotify2", tbNotifyManage);
    MemoNotify3 = NewMemo("MemoNotify3", tbNotifyManage);
    for (QPlainTextEdit* memo : {MemoNotify1, MemoNotify2, MemoNotify3}) layout->addWidget(memo, 1);
    return tbNotifyManage;
}

void TfrmRoomInfo::ShowRoomInfo(const TRoomRecord& room, const TRoomTexts& texts, int vipLevel, int role)
{
    // Filling before showing means the window appears with this room's values.
    Fill(room, texts, vipLevel, role);
    show();
    raise();
    activateWindow();
}

void TfrmRoomInfo::Fill(const TRoomRecord& room, const TRoomTexts& texts, int vipLevel, int role)
{
    // Everything the window changes goes into these copies, and FOnUpdate receives the copies, not
    // the caller's record.
    FEditRoom = room;
    FEditTexts = texts;
    edtRoomMaster->setText(QString::number(room.OwnerId));
    edtRoomOwner1->setText(QString::number(room.OwnerId2));
    edtRoomOwner2->setText(QString::number(room.OwnerId3));
    edtRoomOwner3->setText(QString::number(room.OwnerId4));
    edtRoomOwner4->setText(QString::number(room.OwnerId5));
    editRoomName->setText(FromGbk(room.RoomName.View()));

    // Area 0 holds the welcome text followed by the marker and the style. With no marker, the
    // style boxes and FWelcomeStyle keep whatever the previous fill left in them.
    const TWelcomeParts welcome = SplitWelcome(FromGbk(AreaText(texts, 0)));
    if (welcome.Style) LoadWelcomeStyle(*welcome.Style);
    memoRoomNotify->setPlainText(welcome.Text);
    MemoNotify1->setPlainText(FromGbk(AreaText(texts, 1)));
    MemoNotify2->setPlainText(FromGbk(AreaText(texts, 2)));
    MemoNotify3->setPlainText(FromGbk(AreaText(texts, 3)));

    // A room without a password shows none, even when the box held one before.
    edtPwd->setText(room.HasPassword ? FromGbk(room.Password.View()) : QString());

    // GiftSpeedIndex maps the stored interval to a list item. For example, 150 shows 中速, and the
    // speed button and 确定 keep 150 unless another item is picked.
    cbbSpeed->setCurrentIndex(GiftSpeedIndex(room.GiftDisplayInterval));
    SetBox(chkBet, room.AllowDice, false);
    SetBox(chkCloseRoom, room.RoomClosed, false);
    SetBox(chkFreeAddPubMic, room.FreePublicMic, false);
    SetBox(chkFreeAddPriMic, room.FreePrivateMic, false);
    SetBox(chkSendColorWord, room.ColorWords, false);
    // The four 屏蔽 boxes are inverted: a 0 in their Show or Allow field ticks them.
    SetBox(chkDisableEnterInfo, room.ShowEntrances, true);
    SetBox(chkDisablePubChat, room.AllowPublicChat, true);
    SetBox(chkDisablePriChat, room.AllowPrivateChat, true);
    SetBox(chkDisableRoomNotice, room.AllowTempNotices, true);

    ApplyPermissions(vipLevel, role);
    // Every fill opens on the function tab and hides the empty info tab.
    pcRoomManage->setCurrentWidget(tbActionManage);
    pcRoomManage->setTabVisible(pcRoomManage->indexOf(tbInfoManage), false);
}

void TfrmRoomInfo::ApplyPermissions(int V, int R)
{
    // The owner box and button are disabled on every call. The blocks below only disable more, and
    // only the site-manager block enables anything, namely these two. No call turns back on a
    // control that an earlier call disabled, apart from this pair.
    btnSetRoomOwner->setEnabled(false);
    edtRoomMaster->setEnabled(false);
    // The three listed VIP levels and castle roles lose the first two deputy rows, the name and
    // the password. The third and fourth deputy rows, the speed list and the check boxes are not
    // touched here.
    if (V == 1060 || V == 1070 || V == 1080 || IsCastleRole(R)) {
        for (QWidget* w : std::initializer_list<QWidget*>{btnSetRoomOwner1, btnSetRoomOwner2, btnSetRoomPwd,
                                                          btnSetRoomName, edtRoomMaster, edtRoomOwner1, edtRoomOwner2,
                                                          edtPwd, editRoomName})
            w->setEnabled(false);
    }
    // Roles below RoleOwner lose the owner row and the first two deputy rows; the site-manager
    // check after this can give back only the owner pair.
    if (R < RoleOwner) {
        for (QWidget* w : std::initializer_list<QWidget*>{btnSetRoomOwner, btnSetRoomOwner1, btnSetRoomOwner2,
                                                          edtRoomMaster, edtRoomOwner1, edtRoomOwner2})
            w->setEnabled(false);
    }
    if (IsSiteManager(R)) {
        btnSetRoomOwner->setEnabled(true);
        edtRoomMaster->setEnabled(true);
    }
}

void TfrmRoomInfo::LoadWelcomeStyle(const QString& text)
{
    // Keeps the raw style text as loaded; btnOKClick overwrites it with the text rebuilt from the
    // boxes.
    FWelcomeStyle = text;
    const TWelcomeStyle style = ParseWelcomeStyle(text);
    // A font the system lacks is added to the list, so the stored name survives a round trip
    // through 确定.
    if (CmbWelcomeStyle->findText(style.FontName) < 0) CmbWelcomeStyle->addItem(style.FontName);
    CmbWelcomeStyle->setCurrentText(style.FontName);
    CmbWelcomeShape->setCurrentIndex(style.Shape);
    // Sizes not in the list show as 9. For example, a stored 13 shows as 9 and is saved back as 9
    // by 确定.
    CmbWelcomeSize->setCurrentText(QString::number(SizeItem(style.Size)));
    SelectColor(style.Color);
}

void TfrmRoomInfo::SelectColor(uint32_t windowsColor)
{
    // A colour outside the named ones is appended under Qt's hex name of the converted colour. For
    // example, 0x123456 appears as #563412, and it stays in the list for later fills.
    int index = CmbWelcomeColor->findData(QVariant::fromValue(windowsColor));
    if (index < 0) {
        CmbWelcomeColor->addItem(Swatch(windowsColor), QtColor(windowsColor).name(), QVariant::fromValue(windowsColor));
        index = CmbWelcomeColor->count() - 1;
    }
    CmbWelcomeColor->setCurrentIndex(index);
}

QString TfrmRoomInfo::StyleFromBoxes() const
{
    TWelcomeStyle style;
    style.FontName = CmbWelcomeStyle->currentText();
    // currentIndex is -1 when nothing is selected; max keeps the shape at 常规 then.
    style.Shape = std::max(0, CmbWelcomeShape->currentIndex());
    bool ok = false;
    style.Size = CmbWelcomeSize->currentText().trimmed().toInt(&ok);
    // A size text that does not read as a number falls back to 9.
    if (!ok) style.Size = 9;
    // With no colour item selected, currentData is an invalid QVariant and toUInt gives 0, black.
    style.Color = CmbWelcomeColor->currentData().toUInt();
    return BuildWelcomeStyle(style);
}

void TfrmRoomInfo::Report(bool settings, bool texts)
{
    // Without FOnUpdate nothing is reported, yet the copies keep the changes already written into
    // them.
    if (FOnUpdate) FOnUpdate(FEditRoom, settings, texts, FEditTexts);
}

void TfrmRoomInfo::SetNumber(QLineEdit* box, uint32_t TRoomRecord::*field)
{
    // ReadNumberBox returns the current value for text that does not read, so an empty box or
    // "abc" changes nothing and sends no report. "0" is stored like any other number.
    const uint32_t value = ReadNumberBox(box->text(), FEditRoom.*field);
    if (value == FEditRoom.*field) return;
    FEditRoom.*field = value;
    // Reports settings only; the text areas go along unchanged.
    Report(true, false);
}

void TfrmRoomInfo::btnSetRoomNameClick()
{
    // Trimmed, converted to GBK and cut to 50 bytes before comparing, so added blanks at either
    // end do not count as a change.
    const std::string name = CutGbk(ToGbk(editRoomName->text().trimmed()), RoomNameBytes);
    if (name == FEditRoom.RoomName.View()) return;
    FEditRoom.RoomName.Assign(name);
    Report(true, false);
}

void TfrmRoomInfo::btnSetRoomPwdClick()
{
    const std::string trimmed = ToGbk(edtPwd->text().trimmed());
    const uint8_t p = trimmed.empty() ? 0 : 1;
    // Returns when the has-password flag is unchanged and there is no password or the same one,
    // such as an empty box over no password, or "abc" against a stored "abc". The box "abd", or an
    // empty box over a stored password, goes on to report.
    if (p == FEditRoom.HasPassword && !(p == 1 && trimmed != FEditRoom.Password.View())) return;
    FEditRoom.HasPassword = p;
    // An empty box stores an empty password together with the cleared flag.
    FEditRoom.Password.Assign(CutGbk(trimmed, PasswordBytes));
    Report(true, false);
}

void TfrmRoomInfo::btnSetSpeedClick()
{
    // ChosenInterval keeps a stored value that the shown item already selects. For example, 150
    // under 中速 stays 150, while picking 快速 stores 66.
    const uint32_t interval = ChosenInterval(cbbSpeed->currentIndex(), FEditRoom.GiftDisplayInterval);
    if (interval == FEditRoom.GiftDisplayInterval) return;
    FEditRoom.GiftDisplayInterval = interval;
    Report(true, false);
}

void TfrmRoomInfo::btnOKClick()
{
    bool settings = false;
    bool texts = false;
    // Each reader writes its field even when the value is unchanged and raises settings only on a
    // difference, so settings ends true when any record field differs.
    const auto number = [&](QLineEdit* box, uint32_t& field) {
        const uint32_t value = ReadNumberBox(box->text(), field);
        if (value != field) settings = true;
        field = value;
    };
    number(edtRoomMaster, FEditRoom.OwnerId);
    number(edtRoomOwner1, FEditRoom.OwnerId2);
    number(edtRoomOwner2, FEditRoom.OwnerId3);
    number(edtRoomOwner3, FEditRoom.OwnerId4);
    number(edtRoomOwner4, FEditRoom.OwnerId5);

    // Same trimming and 50-byte cut as the name button.
    const std::string name = CutGbk(ToGbk(editRoomName->text().trimmed()), RoomNameBytes);
    if (name != FEditRoom.RoomName.View()) settings = true;
    FEditRoom.RoomName.Assign(name);

    const QString trimmedPassword = edtPwd->text().trimmed();
    if (ToGbk(trimmedPassword) != FEditRoom.Password.View()) settings = true;
    // Any non-blank box sets the flag; a blank or all-space box clears both the flag and the
    // password.
    if (!trimmedPassword.isEmpty()) {
        FEditRoom.HasPassword = 1;
        FEditRoom.Password.Assign(CutGbk(ToGbk(edtPwd->text()), PasswordBytes));
    } else {
        FEditRoom.HasPassword = 0;
        FEditRoom.Password.Assign({});
    }

    const uint32_t interval = ChosenInterval(cbbSpeed->currentIndex(), FEditRoom.GiftDisplayInterval);
    if (interval != FEditRoom.GiftDisplayInterval) settings = true;
    FEditRoom.GiftDisplayInterval = interval;

    // Same inversion as in Fill: a ticked 屏蔽 box stores 0.
    const auto flag = [&](QCheckBox* box, uint8_t& field, bool inverted) {
        const uint8_t value = BoxValue(box, inverted);
        if (value != field) settings = true;
        field = value;
    };
    flag(chkBet, FEditRoom.AllowDice, false);
    flag(chkCloseRoom, FEditRoom.RoomClosed, false);
    flag(chkFreeAddPubMic, FEditRoom.FreePublicMic, false);
    flag(chkFreeAddPriMic, FEditRoom.FreePrivateMic, false);
    flag(chkSendColorWord, FEditRoom.ColorWords, false);
    flag(chkDisableEnterInfo, FEditRoom.ShowEntrances, true);
    flag(chkDisablePubChat, FEditRoom.AllowPublicChat, true);
    flag(chkDisablePriChat, FEditRoom.AllowPrivateChat, true);
    flag(chkDisableRoomNotice, FEditRoom.AllowTempNotices, true);

    // The style is always rebuilt from the boxes, so area 0 carries the boxes' style even when the
    // loaded text had no marker.
    FWelcomeStyle = StyleFromBoxes();
    const auto area = [&](int index, const std::string& text) {
        // Each area is cut to AreaBytes GBK bytes; texts turns true when any of the four areas
        // differs from the copy.
        const std::string fitted = CutGbk(text, AreaBytes);
        if (fitted != FEditTexts.Texts[index].View()) texts = true;
        FEditTexts.Texts[index].Assign(fitted);
    };
    // ComposeWelcome keeps only the memo's first line and returns empty for a blank one, which
    // clears area 0 along with its style.
    area(0, ComposeWelcome(memoRoomNotify->toPlainText(), FWelcomeStyle, AreaBytes));
    area(1, ToGbk(MemoNotify1->toPlainText()));
    area(2, ToGbk(MemoNotify2->toPlainText()));
    area(3, ToGbk(MemoNotify3->toPlainText()));

    // Reports once even when both flags are false, then hides; the receiver decides from the flags
    // what to send.
    Report(settings, texts);
    hide();
}
