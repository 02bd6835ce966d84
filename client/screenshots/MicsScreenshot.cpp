// Takes the picture of a room with two members on the public mics for the README: three demo
// members enter a room of a running devserver through real room windows, two take the mics
// with the mic command, and the third member's window is drawn offscreen with both test
// pictures playing. Run with SOLVANE_AV_TEST_SOURCES=1 (no camera or microphone is used).
// Usage:
//   client_mics_screenshot <room port> <output file>
#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QPointer>

#include <cstdio>
#include <vector>

#include "client/media/AVEngine.h"
#include "client/mics/FrameAVShow.h"
#include "client/mics/FrameControl.h"
#include "client/mics/RoomMics.h"
#include "client/web/SecureScheme.h"
#include "client/context/Quenry.h"
#include "client/room/RoomForm.h"
#include "client/context/WebPages.h"
#include "client/chat/ChatViewFrame.h"
#include "client/screenshots/ToolSupport.h"

extern "C" void SetApplication(void* application);

namespace {

std::string Digest(uint32_t id)
{
    return QCryptographicHash::hash(QByteArray("pass") + QByteArray::number(id), QCryptographicHash::Md5)
        .toHex()
        .toStdString();
}

TfrmRoom* Enter(TgQuenry& quenry, IRoomHost& host, uint16_t port, uint32_t id, std::vector<QPointer<TfrmRoom>>& rooms)
{
    auto* room = new TfrmRoom(nullptr, quenry, host);
    room->frameChatView->OnAlert = [] {};
    room->AddRoomServer(0x0100007F, 0);  // 127.0.0.1
    room->Enter(1001, id, false, port, Digest(id), "");
    rooms.emplace_back(room);
    if (!Wait([room] { return room->Entered(); }, 20000)) {
        std::fprintf(stderr, "client_mics_screenshot: member %u did not enter the room\n", id);
        return nullptr;
    }
    return room;
}

}  // namespace

int main(int argc, char** argv)
{
    RegisterWebSchemes();
    RegisterSecureWebScheme();
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: client_mics_screenshot <room port> <output file>\n");
        return 2;
    }
    SetApplication(&app);
    const auto port = static_cast<uint16_t>(QString::fromLocal8Bit(argv[1]).toUInt());
    const QString out = QString::fromLocal8Bit(argv[2]);
    QDir().mkpath(QFileInfo(out).absolutePath());

    int result = 1;
    {
        TgQuenry quenry;
        quenry.SetDialogs(std::make_unique<TPrintedDialogs>("client_mics_screenshot"));
        if (!quenry.skinData1.isEmpty()) app.setStyleSheet(quenry.skinData1);
        TQuietHost host;
        std::vector<QPointer<TfrmRoom>> rooms;
        TfrmRoom* viewer = Enter(quenry, host, port, 10006, rooms);
        TfrmRoom* first = viewer ? Enter(quenry, host, port, 10003, rooms) : nullptr;
        TfrmRoom* second = first ? Enter(quenry, host, port, 10009, rooms) : nullptr;
        if (second) {
            // Both take a public mic through the bar's menu ("公麦").
            first->Mics().Control()->popMic->actions().at(0)->trigger();
            Wait([&] { return viewer->Mics().Docked(0)->Showing(); }, 20000);
            second->Mics().Control()->popMic->actions().at(0)->trigger();
            Wait([&] { return viewer->Mics().Docked(1)->Showing(); }, 20000);
            const bool playing = Wait(
                [&] {
                    for (int i = 0; i < 2; ++i) {
                        TframeAVShow* slot = viewer->Mics().Docked(i);
                        if (!slot->Engine() || slot->Engine()->View()->Frame().isNull()) return false;
                    }
                    return true;
                },
                30000);
            if (!playing) std::fprintf(stderr, "client_mics_screenshot: the mics show no pictures\n");
            viewer->raise();
            Settle(2000);
            const bool ok = playing && viewer->grab().save(out);
            std::fprintf(stderr, "client_mics_screenshot: %s %s\n", ok ? "wrote" : "could not write", qPrintable(out));
            result = ok ? 0 : 1;
        }
        for (const QPointer<TfrmRoom>& room : rooms) delete room.data();
    }
    SetApplication(nullptr);
    return result;
}
