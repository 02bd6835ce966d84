// Takes the README's pictures of the member menu and of the room settings
// window: demo members enter a room of a running devserver through real room
// windows; the owner opens the member menu over one of them, then "房间信息".
// Usage:
//   client_member_menu_screenshot <room port> <output folder>
#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QListView>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QPushButton>

#include <cstdio>
#include <string>
#include <vector>

#include "client/chat/ChatViewFrame.h"
#include "client/chat/HtmlChatView.h"
#include "client/web/SecureScheme.h"
#include "client/userlist/UserListPanel.h"
#include "client/roominfo/RoomInfoForm.h"
#include "client/roommenu/MemberMenu.h"
#include "client/roommenu/RoomCommands.h"
#include "client/context/Quenry.h"
#include "client/room/RoomForm.h"
#include "client/context/WebPages.h"
#include "client/screenshots/ToolSupport.h"

// Declared with C linkage here; main hands it the QApplication once the arguments are checked, and
// hands it nullptr again only after every room window has been deleted.
extern "C" void SetApplication(void* application);

namespace {

// Hex MD5 of "pass" followed by the decimal id, so member 10006 gets the digest of "pass10006";
// each member's room window passes it to Enter.
std::string Digest(uint32_t id)
{
    return QCryptographicHash::hash(QByteArray("pass") + QByteArray::number(id), QCryptographicHash::Md5)
        .toHex()
        .toStdString();
}

// Reports both outcomes on stderr and returns whether the file was written, so main can require
// both pictures.
bool Save(const QPixmap& picture, const QString& file)
{
    const bool ok = picture.save(file);
    std::fprintf(stderr, "client_member_menu_screenshot: %s %s\n", ok ? "wrote" : "could not write", qPrintable(file));
    return ok;
}

}  // namespace

int main(int argc, char** argv)
{
    // The scheme registrations and the shared OpenGL attribute come before the QApplication is
    // built, because Qt reads that attribute when the application is constructed.
    RegisterWebSchemes();
    RegisterSecureWebScheme();
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    // Checked after QApplication has taken out the Qt options it recognises, so options such as
    // -platform are not counted as arguments.
    if (argc < 3) {
        std::fprintf(stderr, "usage: client_member_menu_screenshot <room port> <output folder>\n");
        return 2;
    }
    SetApplication(&app);
    // toUInt gives 0 for text that is not a number, and the cast keeps only the low 16 bits, so
    // 70000 becomes 4464.
    const auto port = static_cast<uint16_t>(QString::fromLocal8Bit(argv[1]).toUInt());
    const QDir out(QString::fromLocal8Bit(argv[2]));
    // The result of mkpath is not checked; a folder that cannot be made shows up later as a failed
    // Save.
    QDir().mkpath(out.absolutePath());

    // Stays 1 unless every member entered and both pictures were written.
    int result = 1;
    {
        // Scoped so that the room windows are deleted while quenry and host still exist, and
        // before SetApplication(nullptr).
        TgQuenry quenry;
        quenry.SetDialogs(std::make_unique<TPrintedDialogs>("client_member_menu_screenshot"));
        if (!quenry.skinData1.isEmpty()) app.setStyleSheet(quenry.skinData1);
        TQuietHost host;
        std::vector<QPointer<TfrmRoom>> rooms;
        // The room is recorded before the wait, so it is deleted at the end even when it times
        // out; after 20 seconds without entering, the lambda returns nullptr.
        const auto enter = [&](uint32_t id) -> TfrmRoom* {
            auto* room = new TfrmRoom(nullptr, quenry, host);
            room->frameChatView->OnAlert = [] {};
            room->AddRoomServer(0x0100007F, 0);  // 127.0.0.1
            room->Enter(1001, id, false, port, Digest(id), "");
            rooms.emplace_back(room);
            return Wait([room] { return room->Entered(); }, 20000) ? room : nullptr;
        };
        TfrmRoom* owner = enter(10001);
        bool entered = owner != nullptr;
        // The && short-circuits, so after the first member that fails to enter, no further windows
        // are created.
        for (uint32_t id : {10004u, 10003u, 10006u, 10009u}) entered = entered && enter(id);
        if (entered) {
            // The member menu over a member on the list.
            const uint32_t member = 10006;
            // The result of the wait is ignored; if it times out, the steps below still run.
            Wait([&] { return owner->UserList->FindUser(member) && owner->frameChatView->hcvPublic()->Idle(); }, 20000);
            owner->raise();
            Settle(1500);
            owner->UserList->SelectUser(member);
            QListView* view = owner->UserList->ListView();
            // The row's rectangle is in the list's viewport coordinates, which is why the mapping
            // below starts from the viewport.
            const QRect row = view->visualRect(view->currentIndex());
            // Emitting the signal directly stands in for a right click at the row's centre, so the
            // panel builds and pops up the member menu itself.
            emit view->customContextMenuRequested(row.center());
            // The popup is its own top-level window, so grabbing the room window does not include
            // it; the menu is grabbed separately and painted on top.
            QMenu* menu = owner->MemberMenu().Menu();
            Settle(500);
            QPixmap window = owner->grab();
            {
                QPainter painter(&window);
                // Maps viewport coordinates to global ones and then to the room window's own
                // coordinates, which is where the painter draws.
                const QPoint at = owner->mapFromGlobal(view->viewport()->mapToGlobal(row.center()));
                const QPixmap popup = menu->grab();
                // Kept inside the picture, as the menu keeps inside the screen.
                const int x = std::min(at.x(), window.width() - popup.width());
                const int y = std::min(at.y(), window.height() - popup.height());
                painter.drawPixmap(x, y, popup);
            }
            // Hidden before the settings window opens, so that window is not captured with an open
            // popup.
            menu->hide();
            const bool menuSaved = Save(window, out.filePath(QStringLiteral("member-menu.png")));

            // The owner's settings window.
            owner->btnRoomOwnerSetting->click();
            TfrmRoomInfo* settings = owner->Commands().RoomInfo();
            Settle(800);
            // A null settings window makes this false without calling Save.
            const bool settingsSaved = settings && Save(settings->grab(), out.filePath(QStringLiteral("room-settings.png")));
            result = menuSaved && settingsSaved ? 0 : 1;
        }
        // delete on a QPointer that has already become null does nothing.
        for (const QPointer<TfrmRoom>& room : rooms) delete room.data();
    }
    SetApplication(nullptr);
    return result;
}
