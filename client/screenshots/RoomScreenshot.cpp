// Takes the picture of a room window for the README: four demo members enter
// a room of a running devserver through real room windows and engines, chat in
// public and in private, and the window of one of them is drawn offscreen. With
// "gifts", members also give the viewer gifts from their gift panels first.
// Usage:
//   client_room_screenshot <room port> <output file> [gifts]
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QPointer>
#include <QComboBox>
#include <QListWidget>
#include <QSplitter>
#include <QTabWidget>
#include <QTimer>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "client/loudspeaker/ChatHorn.h"
#include "client/gifts/GiftPanel.h"
#include "client/loudspeaker/RollingTipPanel.h"
#include "client/chat/ChatRoomActions.h"
#include "client/chat/ChatViewFrame.h"
#include "client/catalogues/EmotionManager.h"
#include "client/chat/HtmlChatEdit.h"
#include "client/chat/HtmlChatView.h"
#include "client/web/SecureScheme.h"
#include "client/userlist/UserListPanel.h"
#include "client/gui/Dialogs.h"
#include "client/room/HtmlRoomNote.h"
#include "client/context/Quenry.h"
#include "client/room/RoomForm.h"
#include "client/context/WebPages.h"
#include "client/screenshots/ToolSupport.h"
#include "shared/GbkText.h"
#include "shared/ProgramFolder.h"

extern "C" void SetApplication(void* application);

namespace {

std::string Digest(uint32_t id)
{
    return QCryptographicHash::hash(QByteArray("pass") + QByteArray::number(id), QCryptographicHash::Md5)
        .toHex()
        .toStdString();
}

class TDemoRoom {
public:
    TDemoRoom(TgQuenry& quenry, uint16_t port) : FQuenry(quenry), FPort(port) {}
    ~TDemoRoom()
    {
        for (const QPointer<TfrmRoom>& room : FRooms) delete room.data();
    }

    TfrmRoom* Enter(uint32_t id)
    {
        auto* room = new TfrmRoom(nullptr, FQuenry, FHost);
        room->frameChatView->OnAlert = [] {};
        room->AddRoomServer(0x0100007F, 0);  // 127.0.0.1
        room->Enter(1001, id, false, FPort, Digest(id), "");
        FRooms.emplace_back(room);
        if (!Wait([room] { return room->Entered(); }, 20000)) {
            std::fprintf(stderr, "client_room_screenshot: member %u did not enter the room\n", id);
            return nullptr;
        }
        return room;
    }

    // Types into the member's edit and sends it as the send button does.
    static bool Say(TfrmRoom* room, const std::function<void(THtmlChatEdit&)>& fill)
    {
        THtmlChatEdit& edit = *room->frameChatView->hceChat();
        if (!Wait([&] { return edit.Editable(); }, 60000)) return false;
        fill(edit);
        Wait([&] { return edit.Idle(); }, 5000);
        Settle(400);  // one line per 300 ms
        room->frameChatView->SendTypedLine();
        Settle(300);
        return true;
    }

    // Clicks a gift of the member's panel for the member chosen as receiver.
    static void Give(TfrmRoom* room, uint32_t receiverId, const char* receiverName, int32_t giftId,
                     const char* count)
    {
        room->SelectGiftReceiver(receiverId, Utf8ToGbk(receiverName));
        room->GiftPanel->cbCount()->setEditText(QString::fromUtf8(count));
        for (int group = 1; group <= GiftGroupCount; ++group) {
            QListWidget* list = room->GiftPanel->GiftList(group);
            for (int i = 0; i < list->count(); ++i)
                if (const PGiftInfo gift = TGiftPanel::GiftOf(list->item(i)); gift->GiftId == giftId)
                    room->GiftPanel->GiftClicked(*gift);
        }
        Settle(400);  // one gift per 200 ms
    }

private:
    TgQuenry& FQuenry;
    uint16_t FPort;
    TQuietHost FHost;
    std::vector<QPointer<TfrmRoom>> FRooms;
};

}  // namespace

int main(int argc, char** argv)
{
    RegisterWebSchemes();
    RegisterSecureWebScheme();
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: client_room_screenshot <room port> <output file>\n");
        return 2;
    }
    SetApplication(&app);
    const auto port = static_cast<uint16_t>(QString::fromLocal8Bit(argv[1]).toUInt());
    const QString out = QString::fromLocal8Bit(argv[2]);
    const bool gifts = argc > 3 && QString::fromLocal8Bit(argv[3]) == QLatin1String("gifts");
    QDir().mkpath(QFileInfo(out).absolutePath());

    int result = 1;
    {
        TgQuenry quenry;
        quenry.SetDialogs(std::make_unique<TPrintedDialogs>("client_room_screenshot"));
        if (!quenry.skinData1.isEmpty()) app.setStyleSheet(quenry.skinData1);
        // The gift catalogues, read here as the hall's loader thread would.
        quenry.GiftCatalogueReader(ResolveProgramPath(QStringLiteral("GiftItem/gift.xml")));
        quenry.WorldGiftCatalogueReader(ResolveProgramPath(QStringLiteral("GiftItem/WorldGift.xml")));
        TDemoRoom demo(quenry, port);

        // The member whose window is drawn (a temporary manager, who may whisper) enters
        // first and sees the others come in.
        TfrmRoom* viewer = demo.Enter(10004);
        TfrmRoom* owner = viewer ? demo.Enter(10001) : nullptr;
        TfrmRoom* rich = owner ? demo.Enter(10002) : nullptr;
        TfrmRoom* fan = rich ? demo.Enter(10009) : nullptr;
        if (fan) demo.Enter(10003);
        if (fan) {
            // Registered members may speak ten seconds after entering.
            Settle(10500);
            const QString emotions = EmotionFolderPath();
            // A loudspeaker line for the loudspeaker pane.
            if (IClientEngine* engine = rich->Engine())
                engine->SendLoudspeaker(
                    Utf8ToGbk("<FONT STYLE=\"color:#d0021b\">今晚八点K歌大赛，欢迎大家来捧场！</FONT>").c_str(), 0);
            TDemoRoom::Say(owner, [&](THtmlChatEdit& edit) {
                edit.SetText(Utf8ToGbk("欢迎各位来到欢乐聊天室，今晚八点K歌大赛！"));
                edit.InsertImage(emotions, QStringLiteral("2.gif"));
            });
            TDemoRoom::Say(rich,
                           [](THtmlChatEdit& edit) { edit.SetText(Utf8ToGbk("大家晚上好，我先来一首《小城故事》")); });
            TDemoRoom::Say(fan, [&](THtmlChatEdit& edit) {
                edit.SetText(Utf8ToGbk("支持主持人！"));
                edit.InsertImage(emotions, QStringLiteral("5.gif"));
            });
            // A line to the viewer in public, then a whisper from the owner.
            rich->frameChatView->AddTarget(10004, Utf8ToGbk("临时管理"));
            TDemoRoom::Say(rich, [](THtmlChatEdit& edit) { edit.SetText(Utf8ToGbk("管理今晚能帮我排个麦吗？")); });
            owner->frameChatView->AddTarget(10004, Utf8ToGbk("临时管理"));
            owner->frameChatView->SetWhisper(true);
            TDemoRoom::Say(owner,
                           [](THtmlChatEdit& edit) { edit.SetText(Utf8ToGbk("八点开始，麻烦你先准备一下歌单")); });
            // The viewer answers the whisper (its own echo) and greets everyone.
            viewer->frameChatView->AddTarget(10001, Utf8ToGbk("欢乐室主"));
            viewer->frameChatView->SetWhisper(true);
            TDemoRoom::Say(viewer, [](THtmlChatEdit& edit) { edit.SetText(Utf8ToGbk("好的，马上就好")); });
            viewer->frameChatView->SetWhisper(false);
            viewer->frameChatView->RemoveTarget(10001);
            TDemoRoom::Say(viewer, [&](THtmlChatEdit& edit) {
                edit.SetText(Utf8ToGbk("谢谢大家捧场"));
                edit.InsertImage(emotions, QStringLiteral("9.gif"));
            });

            if (gifts) {
                // The owner gives the viewer roses, the rich member a diamond ring; the viewer's
                // panel shows the luxury tab with the giver chosen as receiver.
                TDemoRoom::Give(owner, 10004, "临时管理", 1, "3");
                TDemoRoom::Give(rich, 10004, "临时管理", 12, "1");
                TDemoRoom::Give(fan, 10001, "欢乐室主", 7, "2");
                viewer->SelectGiftReceiver(10002, Utf8ToGbk("土豪大亨"));
                viewer->GiftPanel->Tabs()->setCurrentIndex(4);
                // The display queue shows one gift a second.
                Settle(8000);
            }
            // Every page of the window has shown what it was given.
            Wait(
                [&] {
                    for (THtmlChatView* view : {viewer->frameChatView->hcvPublic(), viewer->frameChatView->hcvPrivate(),
                                                static_cast<THtmlChatView*>(viewer->ChatHorn),
                                                static_cast<THtmlChatView*>(viewer->HTMLRoomNote)})
                        if (!view->Idle()) return false;
                    return viewer->RollingTip->Idle();
                },
                60000);
            // The member drags the splitter so the private lines get more room.
            if (auto* splitter = viewer->frameChatView->findChild<QSplitter*>()) splitter->setSizes({300, 190});
            viewer->raise();
            Settle(1500);
            const bool ok = viewer->grab().save(out);
            std::fprintf(stderr, "client_room_screenshot: %s %s\n", ok ? "wrote" : "could not write", qPrintable(out));
            result = ok ? 0 : 1;
        }
    }
    SetApplication(nullptr);
    return result;
}
