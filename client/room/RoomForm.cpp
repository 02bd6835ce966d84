/*
 * Builds and runs a frameless room window. The constructor lays out the top bar, the mic column,
 * the chat frame, the user list, the horn and the gift panels. It then makes an engine through the
 * loader factory and wires each component's signals to the window's handlers. Enter stores the
 * login data, and ConnectRoom hands the server list and credentials to the engine. The engine
 * reports back through the view sink by calling the reaction methods (RoomEntered, UserEntered,
 * MicOpened, GiftReport and the rest), which update the user list, mics, chat frame and gift
 * panel. When the connection is lost, the engine is replaced and a timer retries with delays from
 * ReconnectDelay until RoomEntered stops it. Gift, seal and notice windows are made on first use
 * with the room as parent and are reused after that; the modal ones check whether the room still
 * exists after they return.
 */
#include "client/room/RoomForm.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTabBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QPointer>
#include <QShortcut>
#include <QWindow>

#include <algorithm>
#include <optional>
#include <unordered_map>

#include "client/avsettings/AVSettingsWindows.h"
#include "client/bank/ExchangeMoneyForm.h"
#include "client/desktop/WhisperReminder.h"
#include "client/loudspeaker/ChatHorn.h"
#include "client/gifts/GiftMessageForm.h"
#include "client/gifts/GiftPanel.h"
#include "client/gifts/GiveChequeForm.h"
#include "client/gifts/GiveGroupGiftForm.h"
#include "client/gifts/MyGiftForm.h"
#include "client/gifts/SimpleGiftForm.h"
#include "client/loudspeaker/LabaForm.h"
#include "client/loudspeaker/RollingTipPanel.h"
#include "client/mics/FrameControl.h"
#include "client/mics/RoomMics.h"
#include "client/chat/ChatFrameTexts.h"
#include "client/chat/ChatRoomActions.h"
#include "client/chat/ChatViewFrame.h"
#include "client/catalogues/ColorWordManager.h"
#include "client/chat/HtmlChatEdit.h"
#include "client/chat/HtmlChatView.h"
#include "client/userlist/UserListPanel.h"
#include "client/userlist/UserListRules.h"
#include "client/roominfo/IcoInfoForm.h"
#include "client/roominfo/NoticeForm.h"
#include "client/roominfo/UserInfoForm.h"
#include "client/roommenu/MemberMenu.h"
#include "client/roommenu/RoomCommands.h"
#include "client/seals/ClearSealForm.h"
#include "client/seals/SealForm.h"
#include "client/room/AboutForm.h"
#include "client/context/Quenry.h"
#include "client/room/HtmlRoomNote.h"
#include "client/context/LocalFiles.h"
#include "client/room/RoomViewSink.h"
#include "client/seals/SealList.h"
#include "protocol/ChatData.h"
#include "shared/APIUtils.h"
#include "shared/FormatInfo.h"
#include "shared/GbkText.h"
#include "shared/IniFile.h"
#include "shared/ProgramFolder.h"
#include "shared/TickClock.h"

namespace {

// System texts in GBK, converted once.
const std::string& Gbk(const char* utf8)
{
    // The cache is keyed by the pointer, not by the text, so each Text constant below is converted
    // once. A different pointer to equal text gets its own entry. The returned references stay
    // valid because inserting into an unordered_map never moves existing elements.
    static std::unordered_map<const char*, std::string> cache;
    auto it = cache.find(utf8);
    if (it == cache.end()) it = cache.emplace(utf8, Utf8ToGbk(utf8)).first;
    return it->second;
}

constexpr char TextReconnecting[] = "正在重连服务器....";
constexpr char TextNoGifts[] = "您没有发送过礼物，也没有收到过礼物。";

constexpr char TextReconnected[] = "已重新连接到服务器。";
// Follows "name(id)".
constexpr char TextPrivateMicDroppedTail[] = " 主动断开了您的私麦连接。";

QLabel* NewLabel(const QString& text, QWidget* parent, const char* name = nullptr)
{
    auto* label = new QLabel(text, parent);
    if (name) label->setObjectName(QLatin1String(name));
    return label;
}

QFrame* NewArea(const char* name, QWidget* parent)
{
    auto* frame = new QFrame(parent);
    frame->setObjectName(QLatin1String(name));
    frame->setFrameShape(QFrame::StyledPanel);
    return frame;
}

}  // namespace

// ---------------------------------------------------------------- creation

TfrmRoom::TfrmRoom(QWidget* hall, TgQuenry& quenry, IRoomHost& host, TRoomParts parts)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint),
      FHall(hall),
      FQuenry(quenry),
      FHost(host),
      FParts(std::move(parts)),
      FSinkAdapter(std::make_unique<TRoomViewSink>(*this))
{
    // With WA_DeleteOnClose the window frees itself after closing. The delayed handlers in
    // ConnectionLost and FatalError end the room by calling close().
    setObjectName(QStringLiteral("frmRoom"));
    setAttribute(Qt::WA_DeleteOnClose);
    // The hint says what happens while the window is made.
    FHost.SetHintText(QStringLiteral("正在创建房间..."));
    setWindowTitle(QStringLiteral("房间"));
    // State.
    FCreateTick = TickCount();
    // The engine is given the address of this field, not the adapter itself (see CreateEngine), so
    // it reaches the window through one level of indirection.
    FViewSink = FSinkAdapter.get();

    // Resources: the program-wide seal list, read once.
    FHost.SetHintText(QStringLiteral("正在读取房间资源..."));
    // The seal list is loaded only while it is empty. The first room reads the Seal folder, and
    // later rooms reuse the shared list.
    if (FQuenry.Seals.Empty()) FQuenry.Seals.LoadSeals(ProgramFolder() + QStringLiteral("Seal/"));

    // Data and components.
    FHost.SetHintText(QStringLiteral("正在初始化房间数据..."));
    // When the parts carry no factory, the library loader is used; tests supply their own factory.
    // FEngine holds the address of the loader's engine pointer, so the window sees each new
    // instance the loader makes without being told.
    if (!FParts.EngineLoader) FParts.EngineLoader = [] { return std::make_unique<TLibraryEngineLoader>(); };
    FEngineLoader = FParts.EngineLoader();
    FEngine = FEngineLoader->Engine();
    // The gift catalogues are read on the hall's loader thread; the room looks only when it is done.
    FQuenry.WaitForGiftCatalogues();
    // BuildMics and ConnectComponents use the frames, the user list and the gift panel that
    // BuildWindow makes. ConnectComponents also connects FMics's signals, so it must run after
    // BuildMics. The result of CreateEngine is ignored here; ConnectRoom deals with a missing
    // engine.
    BuildWindow();
    BuildSystemMenu();
    BuildMics();
    CreateEngine();
    ConnectComponents();

    // The hall goes first at shut-down; its rooms go with it.
    if (FHall) {
        // The guarded pointer stops the lambda from deleting a room that has already deleted
        // itself. Because this is the connection's context, the connection is also dropped when
        // the room goes.
        QPointer<TfrmRoom> self(this);
        connect(FHall, &QObject::destroyed, this, [self] { delete self.data(); });
    }
}

TfrmRoom::~TfrmRoom()
{
    // The mics' streams end while their frames and the engine's records still exist.
    delete FMics;
    FMics = nullptr;
    // The chat actions let go of the frame first; the engine goes before the sink it reports to.
    delete FChatActions;
    FChatActions = nullptr;
    // FEngine points into the loader, so it is cleared before the loader closes its instance and
    // is reset.
    FEngine = nullptr;
    if (FEngineLoader) FEngineLoader->CloseInstance();
    FEngineLoader.reset();
}

TRoomWindowFactory TfrmRoom::Factory(TRoomParts parts)
{
    // The parts are captured by value, so each window the factory makes receives its own copy,
    // including the engine loader factory.
    return [parts](QWidget* hall, TgQuenry& quenry, IRoomHost& host) -> IRoomWindow* {
        return new TfrmRoom(hall, quenry, host, parts);
    };
}

bool TfrmRoom::CreateEngine()
{
    // Fails when the loader returns 0 or ends up without an engine. The view sink is registered
    // only on success, and it is passed as the address of FViewSink.
    if (!FEngineLoader->CreateInstance() || !Engine()) return false;
    Engine()->SetViewSink(&FViewSink);
    return true;
}

void TfrmRoom::BuildWindow()
{
    // The skin stylesheet is applied only when one was loaded; otherwise the default style stays.
    if (!FQuenry.skinData2.isEmpty()) setStyleSheet(FQuenry.skinData2);
    resize(1008, 720);

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    root->addWidget(BuildTopBar());

    auto* body = new QHBoxLayout;
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(2);
    body->addWidget(BuildLeftColumn());

    frameChatView = new TframeChatView(FQuenry.ChatProfile(), FQuenry.MaskOffSet, FQuenry.WordFilter, this);
    frameChatView->setObjectName(QStringLiteral("frameChatView"));
    // The rolling banner in the frame's top panel.
    RollingTip = new TRollingTipPanel(FQuenry.ChatProfile(), frameChatView->pnlTop());
    RollingTip->setObjectName(QStringLiteral("RollingTip"));
    // The top panel's existing layout is reused if it has one; otherwise a vertical layout is made
    // on it. Either way the banner fills the panel with no margins.
    auto* tipLayout = frameChatView->pnlTop()->layout();
    if (!tipLayout) tipLayout = new QVBoxLayout(frameChatView->pnlTop());
    tipLayout->setContentsMargins(0, 0, 0, 0);
    tipLayout->addWidget(RollingTip);
    // A stretch of 1 makes the chat frame take all the width left over by the two fixed-width
    // columns.
    body->addWidget(frameChatView, 1);
    body->addWidget(BuildRightColumn());
    root->addLayout(body, 1);

    // The shake timer ticks at TWindowShake's interval. The reconnect timer starts at 8000 ms,
    // which SetReconnectInterval may replace; ConnectionLost and tmrReConnectTimer restart it with
    // computed delays. Neither timer is started here.
    TimerShake = new QTimer(this);
    TimerShake->setInterval(TWindowShake::Interval);
    connect(TimerShake, &QTimer::timeout, this, &TfrmRoom::TimerShakeTimer);
    tmrReConnect = new QTimer(this);
    tmrReConnect->setInterval(8000);
    connect(tmrReConnect, &QTimer::timeout, this, &TfrmRoom::tmrReConnectTimer);
}

QWidget* TfrmRoom::BuildTopBar()
{
    pnlTop = NewArea("pnlTop", this);
    pnlTop->setFixedHeight(49);
    // The window filters the bar's mouse events: double click to maximize, right click for the
    // system menu, and dragging (see eventFilter).
    pnlTop->installEventFilter(this);
    auto* row = new QHBoxLayout(pnlTop);
    row->setContentsMargins(10, 0, 6, 0);
    row->setSpacing(6);

    lblRoomName = NewLabel(QString(), pnlTop, "lblRoomName");
    lblRoomName->setMinimumWidth(180);
    row->addWidget(lblRoomName);
    row->addSpacing(12);
    row->addWidget(NewLabel(QStringLiteral("帐号："), pnlTop));
    lbID = NewLabel(QString(), pnlTop, "lbID");
    lbID->setMinimumWidth(60);
    row->addWidget(lbID);
    row->addWidget(NewLabel(QStringLiteral("昵称："), pnlTop));
    lbName = NewLabel(QString(), pnlTop, "lbName");
    lbName->setMinimumWidth(90);
    row->addWidget(lbName);
    btnRoomOwnerSetting = new QPushButton(QStringLiteral("室主"), pnlTop);
    btnRoomOwnerSetting->setObjectName(QStringLiteral("btnRoomOwnerSetting"));
    btnRoomOwnerSetting->setFlat(true);
    // Stays hidden until RoomEntered gets a role that ShowsOwnerButton accepts.
    btnRoomOwnerSetting->hide();
    row->addWidget(btnRoomOwnerSetting);
    // Shown while the connection is being restored.
    lblConnection = NewLabel(QStringLiteral("正在重连..."), pnlTop, "lblConnection");
    lblConnection->setStyleSheet(QStringLiteral("color: #D00000; font-weight: bold;"));
    // Shown by ConnectionLost and hidden again by RoomEntered once the room is entered.
    lblConnection->hide();
    row->addWidget(lblConnection);
    row->addStretch(1);

    HTMLRoomNote = new THTMLRoomNote(FQuenry.ChatProfile(), pnlTop);
    HTMLRoomNote->setObjectName(QStringLiteral("HTMLRoomNote"));
    HTMLRoomNote->setFixedSize(269, 24);
    row->addWidget(HTMLRoomNote);
    row->addSpacing(10);

    // The buttons show text glyphs. changeEvent later switches the maximize button's glyph and
    // tooltip to match the window state.
    const auto captionButton = [this](const char* name, const QString& glyph, const QString& tip) {
        auto* button = new QToolButton(pnlTop);
        button->setObjectName(QLatin1String(name));
        button->setText(glyph);
        button->setToolTip(tip);
        button->setAutoRaise(true);
        button->setFixedSize(28, 24);
        return button;
    };
    btnMinimize = captionButton("btnMinimize", QStringLiteral("\u2013"), QStringLiteral("最小化"));
    btnMaximize = captionButton("btnMaximize", QStringLiteral("\u25A1"), QStringLiteral("最大化"));
    btnClose = captionButton("btnClose", QStringLiteral("\u2715"), QStringLiteral("关闭"));
    connect(btnMinimize, &QToolButton::clicked, this, &QWidget::showMinimized);
    connect(btnMaximize, &QToolButton::clicked, this, &TfrmRoom::ToggleMaximized);
    connect(btnClose, &QToolButton::clicked, this, &QWidget::close);
    // AlignTop keeps the 24-pixel caption buttons at the top edge of the 49-pixel bar instead of
    // centring them.
    for (QToolButton* b : {btnMinimize, btnMaximize, btnClose}) row->addWidget(b, 0, Qt::AlignTop);
    return pnlTop;
}

QWidget* TfrmRoom::BuildLeftColumn()
{
    // The mic frames and the mic control frame fill these places (BuildMics).
    auto* column = new QWidget(this);
    column->setObjectName(QStringLiteral("pnlLeft"));
    // 244 pixels is the 242-pixel mic frames plus the one-pixel left and right margins of the
    // layout below.
    column->setFixedWidth(244);
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(1, 0, 1, 0);
    layout->setSpacing(0);
    frameAV1 = NewArea("frameAV1", column);
    frameAV2 = NewArea("frameAV2", column);
    frameAV3 = NewArea("frameAV3", column);
    // Three fixed 242×206 frames become the mic slots; frameUserCtr takes the remaining height
    // with stretch 1.
    for (QFrame* frame : {frameAV1, frameAV2, frameAV3}) {
        frame->setFixedSize(242, 206);
        layout->addWidget(frame);
    }
    frameUserCtr = NewArea("frameUserCtr", column);
    layout->addWidget(frameUserCtr, 1);
    return column;
}

QWidget* TfrmRoom::BuildRightColumn()
{
    auto* column = new QWidget(this);
    column->setObjectName(QStringLiteral("pnlRight"));
    column->setFixedWidth(250);
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);

    pnlUserList = NewArea("pnlUserList", column);
    auto* listLayout = new QVBoxLayout(pnlUserList);
    listLayout->setContentsMargins(0, 0, 0, 0);
    listLayout->setSpacing(0);
    UserList = new TUserListPanel(pnlUserList);
    UserList->setObjectName(QStringLiteral("UserList"));
    listLayout->addWidget(UserList);
    // The button is a child of the list and belongs to no layout, so it floats over the list. Its
    // place is set in eventFilter whenever the list is resized.
    btnLookMe = new QToolButton(UserList);
    btnLookMe->setObjectName(QStringLiteral("btnLookMe"));
    btnLookMe->setToolTip(QStringLiteral("我在哪儿"));
    btnLookMe->setText(QStringLiteral("我"));
    btnLookMe->setFixedSize(20, 20);
    // At the right end of the tab row, clear of the tabs.
    UserList->installEventFilter(this);
    layout->addWidget(pnlUserList, 1);

    pnlHorn = NewArea("pnlHorn", column);
    pnlHorn->setFixedHeight(180);
    auto* hornLayout = new QVBoxLayout(pnlHorn);
    hornLayout->setContentsMargins(0, 0, 0, 0);
    hornLayout->setSpacing(0);
    ChatHorn = new TChatHorn(FQuenry.ChatProfile(), pnlHorn);
    ChatHorn->setObjectName(QStringLiteral("ChatHorn"));
    hornLayout->addWidget(ChatHorn, 1);
    // The row of the two picture buttons of the member commands.
    auto* hornButtons = new QWidget(pnlHorn);
    hornButtons->setObjectName(QStringLiteral("pnlHornButtons"));
    hornButtons->setFixedHeight(26);
    auto* hornRow = new QHBoxLayout(hornButtons);
    hornRow->setContentsMargins(4, 0, 4, 0);
    btnAddCards = new QToolButton(hornButtons);
    btnAddCards->setObjectName(QStringLiteral("btnAddCards"));
    btnAddCards->setText(QStringLiteral("充值卡"));
    btnModifyInfo = new QToolButton(hornButtons);
    btnModifyInfo->setObjectName(QStringLiteral("btnModifyInfo"));
    btnModifyInfo->setText(QStringLiteral("修改资料"));
    hornRow->addWidget(btnAddCards);
    hornRow->addStretch(1);
    hornRow->addWidget(btnModifyInfo);
    hornLayout->addWidget(hornButtons);
    layout->addWidget(pnlHorn);

    pnlGift = NewArea("pnlGift", column);
    pnlGift->setFixedHeight(192);
    auto* giftLayout = new QVBoxLayout(pnlGift);
    giftLayout->setContentsMargins(0, 0, 0, 0);
    GiftPanel = new TGiftPanel(pnlGift);
    giftLayout->addWidget(GiftPanel);
    // The balance labels belong to the gift panel; the window only keeps pointers to them.
    lbPoints = GiftPanel->lbPoints();
    lbCoins = GiftPanel->lbCoins();
    layout->addWidget(pnlGift);
    return column;
}

void TfrmRoom::BuildSystemMenu()
{
    // The window's system menu (right click on the title bar, Alt+Space).
    FSystemMenu = new QMenu(this);
    FSystemMenu->setObjectName(QStringLiteral("SystemMenu"));
    FSystemMenu->addAction(QStringLiteral("还原(&R)"), this, &QWidget::showNormal);
    FSystemMenu->addAction(QStringLiteral("最小化(&N)"), this, &QWidget::showMinimized);
    FSystemMenu->addAction(QStringLiteral("最大化(&X)"), this, &QWidget::showMaximized);
    FSystemMenu->addSeparator();
    // Whether a whisper in the background raises a desktop notification (all rooms alike).
    FSystemMenu->addAction(WhisperReminder().MenuAction());
    FSystemMenu->addSeparator();
    FSystemMenu->addAction(QStringLiteral("关闭(&C)\tAlt+F4"), this, &QWidget::close);
    FSystemMenu->addSeparator();
    QAction* about = FSystemMenu->addAction(QStringLiteral("关于 Ostervale (&A)  "));
    // The action carries AboutCommand as data and calls SystemCommand, which acts on that one
    // command only.
    about->setData(AboutCommand);
    connect(about, &QAction::triggered, this, [this] { SystemCommand(AboutCommand); });
    // Alt+Space opens the menu at the window's left edge, just below the top bar.
    auto* systemKey = new QShortcut(QKeySequence(Qt::ALT | Qt::Key_Space), this);
    connect(systemKey, &QShortcut::activated, this,
            [this] { FSystemMenu->popup(mapToGlobal(QPoint(0, pnlTop->height()))); });
    // Relies on the order of the items added above. Index 0 is restore and index 2 is maximize;
    // separators count as actions but come only after these. Restore is enabled only when the
    // window is maximized or minimized, and maximize only when it is not maximized. Adding an item
    // before them shifts these indices.
    connect(FSystemMenu, &QMenu::aboutToShow, this, [this] {
        const QList<QAction*> items = FSystemMenu->actions();
        items[0]->setEnabled(isMaximized() || isMinimized());
        items[2]->setEnabled(!isMaximized());
    });
}

void TfrmRoom::ConnectComponents()
{
    // The user list: pictures and its two selection events.
    UserList->SetImages(&FQuenry.imgLstUserOrder, &FQuenry.PngSeal, &FQuenry.pngUserList);
    // Choosing a user makes them a chat target, with the nickname converted back to GBK for the
    // chat frame.
    connect(UserList, &TUserListPanel::OnSelectUser, this, [this](int userId, const QString& nickName) {
        frameChatView->AddTarget(userId, ToGbk(nickName));
    });
    connect(UserList, &TUserListPanel::OnSelectUserToGift, this, [this](int userId, const QString& nickName) {
        // Choosing oneself as the gift receiver is ignored. The id is compared as int32_t because
        // the list signals signed ids.
        const TSessionRecord* self = Self();
        if (self && static_cast<int32_t>(self->UserId) == userId) return;
        SelectGiftReceiver(userId, ToGbk(nickName));
    });
    // "Where am I" selects the own entry in the list. The button does nothing before the engine
    // has a self record.
    connect(btnLookMe, &QToolButton::clicked, this, [this] {
        if (const TSessionRecord* self = Self()) UserList->SelectUser(static_cast<int32_t>(self->UserId));
    });

    // The chat frame: its room side (checks before the engine, the reply and
    // colour-word menus, the links) and the member's chat font.
    FChatActions = new TChatRoomActions(*frameChatView, FEngine, *this, FQuenry.ColorWordCatalogue,
                                        &FQuenry.EmotionPicker(), this);
    frameChatView->OnChangeFont = [this](const std::string& text) { ChatFontChanged(text); };

    // The gift panel: its gifts and what its clicks ask for.
    GiftPanel->FillGifts(FQuenry.GiftCatalogue);
    // Plain gifts from the panel carry no message and are never sent as a world prop.
    connect(GiftPanel, &TGiftPanel::OnGiveGift, this,
            [this](int userIdTo, int giftId, int count) { SendGift(userIdTo, giftId, count, {}, false); });
    connect(GiftPanel, &TGiftPanel::OnGiveEventSpecial, this, [this](int userIdTo, const QString& name, PGiftInfo gift) {
        // A special gift opens the cheque window for that gift id; the receiver name is converted
        // to GBK.
        OpenGiveCheque(static_cast<uint32_t>(userIdTo), gift->GiftId, ToGbk(name));
    });
    connect(GiftPanel, &TGiftPanel::OnGiveGroupGift, this, &TfrmRoom::OpenGroupGift);
    connect(GiftPanel, &TGiftPanel::OnMyGift, this, &TfrmRoom::OpenMyGift);
    connect(GiftPanel, &TGiftPanel::OnExchange, this, &TfrmRoom::OpenExchange);
    connect(GiftPanel, &TGiftPanel::OnCountRefused, this, [this](const QString& text) {
        // A refused count is shown as a private, ordinary system line. That line also goes through
        // ShowChatHtml's group-gift check.
        ShowChatHtml(FormatSystemMessage(ToGbk(text)), ViewPanePrivate, ViewCategoryOrdinary);
    });
    // The member menu over the user list, and the window's own commands.
    FMemberMenu = new TMemberMenu(*this, this);
    // The member menu is shown over the list, and the clicked member's id prepares its items
    // before it appears.
    UserList->SetPopupMenu(FMemberMenu->Menu());
    connect(UserList, &TUserListPanel::OnMemberMenu, this,
            [this](int userId, const QPoint&) { FMemberMenu->Prepare(static_cast<uint32_t>(userId)); });
    FCommands = new TRoomCommands(*this, FQuenry.Dialogs(), &FQuenry.FaceList, this);
    // The digest is read from FLoginInfo only when needed. A committed new digest is written back
    // there and reported to the host, so later reconnects through ConnectRoom send the new one.
    FCommands->PasswordDigest = [this] { return FLoginInfo.PasswordDigest; };
    FCommands->OnDigestCommitted = [this](const std::string& digest) {
        FLoginInfo.PasswordDigest = digest;
        FHost.PasswordDigestChanged(digest);
    };
    // Command feedback goes straight to the chat frame's system line and does not pass through
    // ShowChatHtml.
    FCommands->ShowSystemMessage = [this](std::string_view text) { frameChatView->ShowSystemMessage(text); };
    connect(btnRoomOwnerSetting, &QPushButton::clicked, FCommands, &TRoomCommands::RoomOwnerSetting);
    connect(btnModifyInfo, &QToolButton::clicked, FCommands, &TRoomCommands::ModifyInfo);
    connect(btnAddCards, &QToolButton::clicked, FCommands, &TRoomCommands::AddCards);
    // The mic control frame's "高级设置" and "私麦管理".
    FCommands->OpenPrivateMicManager = [this] { FMics->ShowPersonMic(); };
    FCommands->OpenExpertSettings = [this] { ::OpenExpertSettings(FQuenry.MediaHub(), this); };
    connect(FMics, &TRoomMics::AdvancedSettingsRequested, FCommands, &TRoomCommands::AdvanceSet);
    connect(FMics, &TRoomMics::PrivateMicManageRequested, FCommands, &TRoomCommands::PersonMicManager);

    // The room note's background.
    const QString noteBack = ResolveProgramPath(QStringLiteral("Dat/NoteBK.bmp"));
    HTMLRoomNote->Setup(noteBack, QStringLiteral("#FEE9BC"));
}

// ---------------------------------------------------------------- entering

void TfrmRoom::AddRoomServer(uint32_t ip, uint16_t /*line*/)
{
    // Each address is kept as decimal text and parsed back with stoul in ConnectRoom. The line
    // argument is ignored, and duplicate addresses are kept.
    FRoomServers.push_back(std::to_string(ip));
}

void TfrmRoom::SetReconnectInterval(int milliseconds)
{
    // The value is stored for ReconnectDelay and also becomes the timer's plain interval.
    FReconnectInterval = milliseconds;
    tmrReConnect->setInterval(milliseconds);
}

void TfrmRoom::Enter(uint32_t roomId, uint32_t userId, bool hidden, uint16_t port, const std::string& passwordDigest,
                     const std::string& roomPassword)
{
    FLoginInfo.RoomId = roomId;
    FLoginInfo.UserId = userId;
    // Hidden is stored as 0 or 1. ConnectRoom reads all of these fields, so every reconnect reuses
    // the same login data.
    FLoginInfo.Hidden = hidden ? 1 : 0;
    FLoginInfo.Port = port;
    FLoginInfo.PasswordDigest = passwordDigest;
    FLoginInfo.RoomPassword = roomPassword;
    ConnectRoom();
}

void TfrmRoom::ConnectRoom()
{
    FHost.SetHintText(QStringLiteral("正在连接房间服务器..."));
    IClientEngine* engine = Engine();
    // Without an engine (the library or the transport is missing) the hint's
    // time-out reports the failure and closes the room.
    if (!engine) return;
    // The list is cleared and refilled on every call, so each attempt, including one on a freshly
    // created engine, gets the full server list.
    engine->ClearServerAddresses();
    for (const std::string& server : FRoomServers)
        engine->AddServerAddress(static_cast<uint32_t>(std::stoul(server)));
    engine->EnterRoom(FLoginInfo.RoomId, FLoginInfo.UserId, FLoginInfo.RoomPassword.c_str(),
                      FLoginInfo.PasswordDigest.c_str(), FLoginInfo.Port, FLoginInfo.Hidden);
}

const TSessionRecord* TfrmRoom::Self() const
{
    // Both lookups return null while there is no engine, and every caller in this file checks for
    // that.
    IClientEngine* engine = Engine();
    return engine ? engine->GetSelf() : nullptr;
}

const TRoomRecord* TfrmRoom::Room() const
{
    IClientEngine* engine = Engine();
    return engine ? engine->GetRoom() : nullptr;
}

void TfrmRoom::FirstShow()
{
    // The public pane is initialized before the font is loaded. The saved chat font is used if
    // there is one, otherwise the default font text.
    frameChatView->hcvPublic()->Initialize();
    frameChatView->LoadFont(FQuenry.UserFonts.ChatFont.empty() ? DefaultFontText() : FQuenry.UserFonts.ChatFont);
    FHost.HideHint();
    PlaceWindow();
    show();
    raise();
    activateWindow();
}

void TfrmRoom::PlaceWindow()
{
    // Falls back to the primary screen, and does nothing if there is no screen at all.
    // PlaceWindowRect gets the available area, the full screen width and the current size.
    const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    if (!screen) return;
    const QRect place = PlaceWindowRect(screen->availableGeometry(), screen->geometry().width(), size());
    move(place.topLeft());
    resize(place.size());
}

// ---------------------------------------------------------------- connection loss

void TfrmRoom::ResetRoomView()
{
    FMics->Reset();
    UserList->ClearUsers();
}

void TfrmRoom::ConnectionLost(std::string_view text, bool reconnect)
{
    // In both cases the mics and the user list are cleared first, because the member list has to
    // be rebuilt after the room is entered again.
    ResetRoomView();
    if (!reconnect) {
        if (IClientEngine* engine = Engine()) engine->LeaveRoom();
        // The box and the close come after the engine's call has returned: the
        // window must not go while the engine is reporting to it.
        const QString message = FromGbk(text);
        // With this as the context, the delayed box is dropped if the window is deleted before it
        // fires.
        QTimer::singleShot(0, this, [this, message] {
            FQuenry.Dialogs().MessageBox(this, message, QStringLiteral("提示"), TBoxIcon::Information);
            close();
        });
        return;
    }
    ShowChatHtml(FormatSystemMessage(text), ViewPanePrivate, ViewCategoryOrdinary);
    // A new engine for the next attempt; the old one goes (the library stays loaded).
    FEngineLoader->CloseInstance();
    CreateEngine();
    lblConnection->show();
    // The first attempt comes at once, later ones back off to the room's interval.
    FReconnectAttempt = 0;
    tmrReConnect->start(ReconnectDelay(FReconnectAttempt, FReconnectInterval));
}

void TfrmRoom::tmrReConnectTimer()
{
    // The timer is restarted before ConnectRoom, so a connect that fails at once still leaves the
    // next attempt scheduled. The timer stays active throughout, and FatalError checks that.
    // Attempts count 1, 2, 3 and so on after the first.
    ShowChatHtml(FormatSystemMessage(Gbk(TextReconnecting)), ViewPanePrivate, ViewCategoryOrdinary);
    tmrReConnect->start(ReconnectDelay(++FReconnectAttempt, FReconnectInterval));
    ConnectRoom();
}

void TfrmRoom::FatalError(std::string_view text)
{
    FHost.HideHint();
    // While reconnecting, a failed attempt is simply tried again at the next tick.
    if (tmrReConnect->isActive()) return;
    const QString message = FromGbk(text);
    // The box is parented to the hall window because the room closes right after it.
    QTimer::singleShot(0, this, [this, message] {
        FQuenry.Dialogs().MessageBox(FHall, message, QStringLiteral("登录失败"), TBoxIcon::Error);
        close();
    });
}

// ---------------------------------------------------------------- closing

void TfrmRoom::closeEvent(QCloseEvent* event)
{
    // A repeated close request is refused, so LeaveRoom and FOnClosed run only once per window.
    if (FClosing) {
        event->ignore();
        return;
    }
    FClosing = true;
    // Both timers are stopped so that no shake step or reconnect attempt runs on a window that is
    // closing.
    TimerShake->stop();
    tmrReConnect->stop();
    if (IClientEngine* engine = Engine()) engine->LeaveRoom();
    // The window is freed after this handler (it deletes itself on close).
    event->accept();
    // FOnClosed receives the window while it still exists; the deletion comes later from
    // WA_DeleteOnClose.
    if (FOnClosed) FOnClosed(this);
}

// ---------------------------------------------------------------- chat panes

void TfrmRoom::ShowChatHtml(std::string_view html, int32_t publicPane, int32_t category)
{
    // Refusals of gifts come as system notices; a group gift on its way stops at the first.
    if (FGiveGroupGift && publicPane == ViewPanePrivate && category == ViewCategoryOrdinary)
        FGiveGroupGift->NoticeShown();
    // The frame takes only a flag, so every pane value other than ViewPanePublic goes to the
    // non-public pane.
    frameChatView->ShowChatHtml(html, publicPane == ViewPanePublic, category);
    // Every non-public line is also passed to the commands after it is shown.
    if (publicPane != ViewPanePublic && FCommands) FCommands->SystemLineShown(html);
}

void TfrmRoom::ShowRoomMessage(std::string_view text)
{
    frameChatView->ShowRoomMessage(text);
}

void TfrmRoom::ChatFontChanged(const std::string& text)
{
    // An unchanged font is skipped. The new font is written to the ini file only when the user
    // config file exists; otherwise it is kept in memory only.
    if (text == FQuenry.UserFonts.ChatFont) return;
    FQuenry.UserFonts.ChatFont = text;
    if (!FQuenry.UserConfigPath.isEmpty() && QFileInfo::exists(FQuenry.UserConfigPath))
        TIniFile(FQuenry.UserConfigPath).WriteString("Font", "Chat", text);
}

bool TfrmRoom::IsMaskedOff(int32_t kind) const
{
    return FQuenry.MaskOffSet.IsMaskedOff(kind);
}

// ---------------------------------------------------------------- reactions

void TfrmRoom::RoomEntered(std::string_view roomName, uint32_t roomId, int32_t coins, int32_t points, int role,
                           int /*vipLevel*/)
{
    FHost.SetHintText(QStringLiteral("连接成功,正在加载数据..."));
    const TSessionRecord* self = Self();
    // The nickname comes from the engine's self record in GBK and is empty when there is none.
    const QString nickName = self ? FromGbk(self->Name.View()) : QString();
    setWindowTitle(RoomCaption(roomId, nickName));
    lblRoomName->setText(RoomNameLabel(roomId, FromGbk(roomName)));
    MoneyChanged(coins, points);
    if (self) {
        UserList->SetUserID(static_cast<int32_t>(self->UserId));
        lbID->setText(QString::number(self->UserId));
    }
    if (const TRoomRecord* room = Room()) UserList->SetRoomOwnerID(static_cast<int32_t>(room->OwnerId));
    lbName->setText(nickName);
    // The role is narrowed to int16_t. The owner button is only ever shown here, never hidden.
    if (ShowsOwnerButton(static_cast<int16_t>(role))) btnRoomOwnerSetting->show();
    FChatActions->RoomEntered();
    // FShown makes FirstShow run on the first entry only. Entries after a reconnect skip it.
    if (!FShown) {
        FShown = true;
        FirstShow();
    }
    FEnteredTick = TickCount();
    // For example, a tick counter that has wrapped to exactly 0 is stored as 1.
    if (FEnteredTick == 0) FEnteredTick = 1;  // 0 means "not entered"
    // A timer that is still running means this entry came from a reconnect, so the reconnected
    // line is shown before the timer is stopped.
    if (tmrReConnect->isActive())
        ShowChatHtml(FormatSystemMessage(Gbk(TextReconnected)), ViewPanePrivate, ViewCategoryOrdinary);
    tmrReConnect->stop();
    lblConnection->hide();
}

void TfrmRoom::MoneyChanged(int32_t coins, int32_t points)
{
    GiftPanel->SetBalance(coins, points);
    // An open group-gift window tracks the coin balance as it changes.
    if (FGiveGroupGift) FGiveGroupGift->SetUserMoney(coins);
}

void TfrmRoom::ShowRollingTip(std::string_view html)
{
    RollingTip->SetTip(html);
}

void TfrmRoom::RoomNote(std::string_view html)
{
    HTMLRoomNote->ShowNote(html);
}

void TfrmRoom::Horn(std::string_view html)
{
    ChatHorn->ShowHorn(html);
}

void TfrmRoom::UserEntered(uint32_t userId, std::string_view name, int face, int role, int vipLevel, int weekStar,
                           int micType, bool camera, bool hidden, bool chatBanned, int32_t seal)
{
    if (hidden) {
        const TSessionRecord* self = Self();
        // Stealth users are listed only when the own role and VIP level pass ListsStealthUsers;
        // without a self record they are left out.
        if (!self || !UserListRules::ListsStealthUsers(self->Role, self->VipLevel)) return;
    }
    UserList->AddUser(static_cast<int32_t>(userId), name, face, role, vipLevel, weekStar, micType, camera, hidden,
                      chatBanned, FQuenry.Seals.SealPicture(seal));
    // The seal number is stored next to its picture so that UserSealChanged can update both.
    UserList->SetSealNumber(static_cast<int32_t>(userId), seal);
}

void TfrmRoom::UserLeft(uint32_t userId)
{
    // A departing user is removed from four places: the list, the chat targets, the mics and the
    // gift receivers.
    const auto id = static_cast<int32_t>(userId);
    UserList->RemoveUser(id);
    frameChatView->RemoveTarget(id);
    FMics->UserLeft(userId);
    GiftPanel->RemoveReceiver(id);
}

void TfrmRoom::UserMicChanged(uint32_t userId, int micType)
{
    UserList->SetMicType(static_cast<int32_t>(userId), micType);
    const TSessionRecord* self = Self();
    // Only the own mic change is passed on to the mics; everyone else's change only updates the
    // list.
    if (self && self->UserId == userId) FMics->OwnMicChanged(micType);
}

void TfrmRoom::UserRoleChanged(uint32_t userId, int role)
{
    UserList->SetRole(static_cast<int32_t>(userId), role);
}

void TfrmRoom::UserProfileChanged(uint32_t userId, std::string_view name, int face)
{
    const auto id = static_cast<int32_t>(userId);
    UserList->RenameUser(id, name, face);
    const TSessionRecord* self = Self();
    // The own name label follows the member's own renames only.
    if (self && self->UserId == userId) lbName->setText(FromGbk(name));
    frameChatView->RenameTarget(id, name);
    FMics->UserProfileChanged(userId, FromGbk(name));
    GiftPanel->RenameReceiver(id, name);
}

void TfrmRoom::RoomNameChanged(uint32_t roomId, std::string_view name)
{
    lblRoomName->setText(RoomNameLabel(roomId, FromGbk(name)));
}

void TfrmRoom::PrivateMicDropped(uint32_t hostId, std::string_view hostName)
{
    // For example, the host name "abc" and id 42 give "abc(42)" followed by the GBK tail text.
    std::string text(hostName);
    text += '(';
    text += std::to_string(hostId);
    text += ')';
    text += Gbk(TextPrivateMicDroppedTail);
    FMics->PrivateMicDropped(hostId);
    ShowChatHtml(FormatSystemMessage(text), ViewPanePrivate, ViewCategoryOrdinary);
}

void TfrmRoom::MicOpened(bool own, uint32_t userId, std::string_view name, int role, int vipLevel, int micType,
                         int slot, uint32_t address1, uint32_t address2, uint16_t port)
{
    FMics->MicOpened(own, userId, FromGbk(name), role, vipLevel, micType, slot, address1, address2, port);
}

void TfrmRoom::MicClosed(int32_t userId, int32_t slot)
{
    FMics->MicClosed(userId, slot);
}

void TfrmRoom::PrivateViewer(uint32_t userId, std::string_view name, int vipLevel, int role, bool added)
{
    // The VIP level and role are narrowed to uint16_t for the mics.
    FMics->PrivateViewer(userId, FromGbk(name), uint16_t(vipLevel), uint16_t(role), added);
}

void TfrmRoom::BuildMics()
{
    TRoomMicsParts parts;
    TgQuenry* quenry = &FQuenry;
    // When make is false, the hub is returned only if it has already been made. This lets the mics
    // check for it without forcing it to be created.
    parts.Hub = [quenry](bool make) { return make ? &quenry->MediaHub() : quenry->MediaHubIfMade(); };
    parts.ProgramFolder = ProgramFolder();
    const QString account = FQuenry.CurrentAccount;
    // The snapshot and volume paths are set only for account names that pass
    // IsSafeAccountFolderName; otherwise they stay empty.
    if (IsSafeAccountFolderName(account)) {
        const QString folder = UsersFolder() + QLatin1Char('/') + account + QLatin1Char('/');
        parts.SnapshotFolder = folder + QStringLiteral("capture");
        parts.VolumesPath = folder + QStringLiteral("MicVolumes.ini");
    }
    FQuenry.ResDll.LoadGif(parts.VideoBack, QStringLiteral("gifVideoBack"), QStringLiteral("GIF"));
    FQuenry.ResDll.LoadGif(parts.VideoWait, QStringLiteral("gifVideoWait"), QStringLiteral("GIF"));
    TRoomMicsHooks hooks;
    // These hooks capture this. FMics is deleted at the start of the destructor, before the
    // members the hooks reach.
    hooks.Engine = [this] { return Engine(); };
    hooks.Self = [this] { return Self(); };
    hooks.UserLine = [quenry] { return quenry->UserLine; };
    hooks.Notice = [this](const std::string& text) { frameChatView->ShowSystemMessage(text); };
    // FCommands is made later, in ConnectComponents. The hook reads it when it is called, not now.
    hooks.RequestMic = [this](int micType) { FCommands->MicCommand(micType); };
    FMics = new TRoomMics(this, {frameAV1, frameAV2, frameAV3}, frameUserCtr, std::move(parts), std::move(hooks));

    connect(FMics, &TRoomMics::ChooseChatPartner, this,
            [this](uint32_t id, const QString& name) { frameChatView->AddTarget(id, ToGbk(name)); });
    connect(FMics, &TRoomMics::ChooseGiftReceiver, this,
            [this](uint32_t id, const QString& name) { SelectGiftReceiver(id, ToGbk(name)); });
    connect(FMics, &TRoomMics::FindInUserList, this, [this](uint32_t id, const QString&) { SelectUser(id); });
    // The slots' gift buttons.
    connect(FMics, &TRoomMics::SendGift, this, [this](uint32_t id) { SendDefaultGift(id); });
    connect(FMics, &TRoomMics::OpenGiftMenu, this, [this](const QPoint& at) { OpenSimpleGift(at); });
}

void TfrmRoom::PrivateChat(uint32_t senderId, std::string_view senderName)
{
    frameChatView->AnswerPrivateChat(senderId, std::string(senderName));
}

void TfrmRoom::ColorWord(std::string_view senderName, std::string_view targetName, std::string_view message,
                         uint32_t senderId, uint32_t targetId, int senderRole, int senderVip, int targetRole,
                         int targetVip, int senderSeal, int targetSeal)
{
    // The colour word is found by the index taken from the message. An index that is not in the
    // catalogue drops the line without showing anything.
    const std::optional<std::string> word = FQuenry.ColorWordCatalogue.FindColorWord(ColorWordIndex(message));
    if (!word) return;
    ShowChatHtml(FormatColorWordLine(senderName, targetName, *word, senderId, targetId, senderRole, senderVip,
                                     targetRole, targetVip, senderSeal, targetSeal),
                 ViewPanePublic, ViewCategoryOthersChat);
}

void TfrmRoom::UserChatBan(uint32_t userId, bool banned)
{
    UserList->SetChatBanned(static_cast<int32_t>(userId), banned);
}

void TfrmRoom::UserSealChanged(uint32_t userId, int32_t seal)
{
    // A negative seal number sets the picture to -1; any other number gets its picture from the
    // seal list.
    UserList->SetSeal(static_cast<int32_t>(userId), seal < 0 ? -1 : FQuenry.Seals.SealPicture(seal));
    UserList->SetSealNumber(static_cast<int32_t>(userId), seal);
}

void TfrmRoom::RevertCastleRoles()
{
    UserList->RevertCastleRoles();
}

// ---------------------------------------------------------------- window behaviour

void TfrmRoom::LocateUser(int64_t userId)
{
    UserList->LocateUser(static_cast<int32_t>(userId));
}

void TfrmRoom::SelectUser(int64_t userId)
{
    UserList->SelectUser(static_cast<int32_t>(userId));
}

// The 64-bit id is narrowed to int32_t for the gift panel.
void TfrmRoom::SelectGiftReceiver(int64_t userId, const std::string& name)
{
    GiftPanel->SetReceiver(static_cast<int32_t>(userId), name);
}

// ---------------------------------------------------------------- gifts

void TfrmRoom::SendGift(uint32_t receiverId, int32_t giftId, int32_t count, const std::string& message,
                        bool worldProp)
{
    // Without an engine the gift is dropped. worldProp is sent as 0 or 1.
    if (IClientEngine* engine = Engine())
        engine->SendGift(receiverId, static_cast<uint32_t>(giftId), static_cast<uint32_t>(count), message.c_str(),
                         worldProp ? 1 : 0);
}

namespace {

template <class W>
void ShowOver(QWidget* room, W* window, bool first)
{
    // Centred over the room only when it is first made; after that the window stays wherever the
    // member moved it.
    if (first) window->move(room->geometry().center() - QPoint(window->width() / 2, window->height() / 2));
    window->show();
    window->raise();
    window->activateWindow();
}

}  // namespace

void TfrmRoom::OpenGiftAttachMessage(uint32_t receiverId, const std::string& receiverName)
{
    // Remembered before the window is created, so that ShowOver centres only a new window.
    const bool first = !FAttachMessage;
    if (first) {
        FAttachMessage = new TfrmGiftAttachMessage(FQuenry.GiftCatalogue, this);
        // Sent only while the member is still here.
        FAttachMessage->OnSend = [this](uint32_t id, int32_t giftId, const std::string& message, int32_t count) {
            FMemberMenu->SendMessageGift(id, static_cast<uint32_t>(giftId), static_cast<uint32_t>(count), message);
        };
    }
    FAttachMessage->Prepare(receiverId, receiverName);
    ShowOver(this, FAttachMessage, first);
}

void TfrmRoom::OpenWorldGiftProp(uint32_t receiverId, const std::string& receiverName)
{
    const bool first = !FWorldGiftProp;
    if (first) {
        FWorldGiftProp = new TfrmWorldGiftProp(FQuenry.WorldGiftCatalogue, this);
        FWorldGiftProp->OnSend = [this](uint32_t id, int32_t giftId, const std::string& message, int32_t count) {
            // Gifts from this window are always sent as world props, with their message.
            SendGift(id, giftId, count, message, true);
        };
    }
    FWorldGiftProp->Prepare(receiverId, receiverName);
    ShowOver(this, FWorldGiftProp, first);
}

void TfrmRoom::OpenGiveCheque(uint32_t receiverId, int32_t chequeGiftId, const std::string& receiverName)
{
    const bool first = !FGiveCheque;
    if (first) {
        FGiveCheque = new TfrmGiveCheque(this);
        // The kind and the amount are narrowed to int16_t for the engine.
        FGiveCheque->OnSend = [this](uint32_t id, int32_t kind, const std::string& name, int32_t amount) {
            if (IClientEngine* engine = Engine())
                engine->SendCheque(id, static_cast<int16_t>(kind), static_cast<int16_t>(amount), name.c_str());
        };
    }
    FGiveCheque->Prepare(receiverId, chequeGiftId, receiverName);
    ShowOver(this, FGiveCheque, first);
}

void TfrmRoom::OpenGroupGift()
{
    const bool first = !FGiveGroupGift;
    if (first) {
        FGiveGroupGift = new TfrmGiveGroupGift(FQuenry.GiftCatalogue, &FQuenry.imgLstUserOrder, this);
        FGiveGroupGift->OnGiveGroupGift = [this](uint32_t id, int32_t giftId, int32_t count) {
            SendGift(id, giftId, count, {}, false);
        };
    }
    // A run on its way goes on; the window is only shown again.
    if (FGiveGroupGift->Sending()) {
        ShowOver(this, FGiveGroupGift, false);
        return;
    }
    std::vector<TGroupGiftUser> users;
    // Built from the ids the list reports. An id with no item is skipped.
    for (int32_t id : UserList->UserList()) {
        const TUserItem* item = UserList->FindUser(id);
        if (!item) continue;
        // Privileged users show their rank in the third column.
        const TIconAnimation icon = item->Icons.Item.Empty() ? item->Icons.Third : item->Icons.Item;
        users.push_back({static_cast<uint32_t>(item->UserId), item->Name, item->Role, item->VipLevel,
                         item->Precedence, item->Stealth, icon});
    }
    const TSessionRecord* self = Self();
    // Without a self record, both the own id and the coins are passed as 0.
    FGiveGroupGift->Prepare(users, self ? self->UserId : 0, self ? self->Coins : 0);
    ShowOver(this, FGiveGroupGift, first);
}

void TfrmRoom::OpenMyGift()
{
    // With no gift reports yet, a notice followed by a line break is shown instead of the window.
    if (FGiftStatistic.Empty()) {
        ShowChatHtml(FormatSystemMessage(Gbk(TextNoGifts)) + "<BR>", ViewPanePrivate, ViewCategoryOrdinary);
        return;
    }
    if (!FMyGift) FMyGift = new TfrmMyGift(this);
    // The statistics are refilled on every open; GiftReport refreshes them while the window is
    // visible.
    FMyGift->ShowStatistic(FGiftStatistic);
    FMyGift->show();
    FMyGift->raise();
}

void TfrmRoom::OpenSimpleGift(const QPoint& globalPos)
{
    // The picker is shared through FQuenry and is moved to the clicked point each time.
    TfrmSimpleGift& picker = FQuenry.SimpleGiftPicker();
    picker.move(globalPos);
    picker.show();
    picker.raise();
}

void TfrmRoom::SendDefaultGift(uint32_t receiverId)
{
    const int16_t giftId = FQuenry.GiftCatalogue.DefaultGiftId();
    // When DefaultGiftId returns 0, no gift is sent.
    if (giftId != 0) SendGift(receiverId, giftId, FQuenry.GiftCatalogue.DefaultCount(), {}, false);
}

void TfrmRoom::GiftReport(uint32_t senderId, uint32_t receiverId, std::string_view senderName,
                          std::string_view receiverName, int32_t giftId, int16_t giftType, int32_t count,
                          std::string_view giftName, int32_t coinsPaid, int32_t gain)
{
    const TSessionRecord* self = Self();
    // Without a self record, the login user id decides which reports count as own gifts.
    const uint32_t selfId = self ? self->UserId : FLoginInfo.UserId;
    FGiftStatistic.AddGiftReport(selfId, senderId, receiverId, std::string(senderName), std::string(receiverName),
                                 giftId, giftType, count, std::string(giftName), coinsPaid, gain);
    if (FMyGift && FMyGift->isVisible()) FMyGift->Refresh(FGiftStatistic);
    // The group-gift window learns only of deliveries sent by the member.
    if (FGiveGroupGift && senderId == selfId) FGiveGroupGift->GiftDelivered(receiverId);
}

// The notice windows and the icon legend are not part of the room window yet: their
// buttons have nothing to open.
void TfrmRoom::OpenLoudspeaker()
{
    // Made once and shown again; the window goes with the room.
    if (!FLaba) {
        FLaba = new TfrmLaba(FQuenry.ChatProfile(), FQuenry.UserFonts.LabaFont, FQuenry.UserConfigPath,
                             &FQuenry.EmotionPicker(), this);
        // Each send uses the engine of the moment, which may have been replaced since the window
        // was made.
        FLaba->OnSendLaba = [this](const std::string& html, bool world) { SendLaba(Engine(), html, world); };
        // Nothing reaches a room that is not signed in: the message waits in the edit.
        FLaba->CanSend = [this] {
            const TSessionRecord* self = Self();
            if (self && self->UserId != 0) return true;
            if (FLaba->OnWarning) FLaba->OnWarning(FromGbk(FrameText(TFrameText::NotConnected)), QStringLiteral("提示"));
            return false;
        };
        // First shown over the middle of its room; afterwards where the member left it.
        FLaba->move(geometry().center() - QPoint(FLaba->width() / 2, FLaba->height() / 2));
    }
    FLaba->show();
    FLaba->raise();
    FLaba->activateWindow();
}
void TfrmRoom::OpenSystemNotice()
{
    // Made once and shown again; the window goes with the room.
    if (!FSystemNotice) {
        // Unlike the room notice, the system notice gets no emotion picker.
        FSystemNotice = new TfrmNotice(TNoticeKind::System, FQuenry.ChatProfile(), FQuenry.UserFonts.SystemNoticeFont,
                                       FQuenry.UserConfigPath, nullptr, this);
        FSystemNotice->OnBox = [this](const QString& text, const QString& caption, TBoxIcon icon) {
            FQuenry.Dialogs().MessageBox(FSystemNotice, text, caption, icon);
        };
    }
    // FOnSend is set again on every open, while OnBox is set only once. The window is re-centred
    // on each open.
    FSystemNotice->FOnSend = [this](const std::string& text) {
        if (IClientEngine* engine = Engine()) engine->SendSystemMessage(text.c_str());
    };
    FSystemNotice->move(geometry().center() - QPoint(FSystemNotice->width() / 2, FSystemNotice->height() / 2));
    FSystemNotice->show();
    FSystemNotice->raise();
    FSystemNotice->activateWindow();
}

void TfrmRoom::OpenRoomNotice()
{
    if (!FRoomNotice) {
        FRoomNotice = new TfrmNotice(TNoticeKind::Room, FQuenry.ChatProfile(), FQuenry.UserFonts.RoomNoticeFont,
                                     FQuenry.UserConfigPath, &FQuenry.EmotionPicker(), this);
        FRoomNotice->OnBox = [this](const QString& text, const QString& caption, TBoxIcon icon) {
            FQuenry.Dialogs().MessageBox(FRoomNotice, text, caption, icon);
        };
    }
    FRoomNotice->FOnSend = [this](const std::string& text) {
        if (IClientEngine* engine = Engine()) engine->SendRoomNotice(text.c_str());
    };
    // Like the system notice, the room notice is re-centred over the room every time it is opened.
    FRoomNotice->move(geometry().center() - QPoint(FRoomNotice->width() / 2, FRoomNotice->height() / 2));
    FRoomNotice->show();
    FRoomNotice->raise();
    FRoomNotice->activateWindow();
}

void TfrmRoom::OpenIconLegend()
{
    QByteArray gif;
    QPixmap picture;
    // If the resource fails to load, the legend gets an empty picture.
    if (FQuenry.ResDll.LoadGif(gif, QStringLiteral("icoinfos"), QStringLiteral("GIF"))) picture.loadFromData(gif);
    // The guarded pointer is null if the legend was deleted while it was modal, so deleteLater is
    // skipped then.
    QPointer<TfrmIcoInfo> legend = new TfrmIcoInfo(picture, this);
    FQuenry.Dialogs().ExecModal(legend);
    // Made for this one use.
    if (legend) legend->deleteLater();
}

void TfrmRoom::ShowUserInfo(uint32_t userId, int32_t points, int32_t coins, uint32_t ip4)
{
    // Shown modally after the engine's report has returned: the window must not
    // wait inside the engine's frame handler.
    QPointer<TfrmRoom> self(this);
    QTimer::singleShot(0, this, [self, userId, points, coins, ip4] {
        // Dropped when the room is gone or closing by the time the queued call runs.
        if (!self || self->FClosing) return;
        if (!self->FUserInfo) self->FUserInfo = new TfrmUserInfo(&self->FQuenry.FaceList, self);
        std::optional<TDetailsRecord> record;
        // Name, role, VIP level and face come from the user list when the user is still in it;
        // otherwise null is passed.
        if (const TUserItem* user = self->UserList->FindUser(static_cast<int32_t>(userId)))
            record = TDetailsRecord{user->Name, user->Role, user->VipLevel, user->Face};
        self->FUserInfo->ShowDetails(userId, points, coins, ip4, record ? &*record : nullptr);
        // A second answer while the window is up only refills it.
        if (!self->FUserInfo->isVisible()) self->FQuenry.Dialogs().ExecModal(self->FUserInfo);
    });
}

// ---------------------------------------------------------------- member menu host

const TUserItem* TfrmRoom::FindMember(uint32_t userId)
{
    return UserList->FindUser(static_cast<int32_t>(userId));
}

void TfrmRoom::ChooseGiftReceiver(uint32_t userId, const std::string& name)
{
    SelectGiftReceiver(userId, name);
}

void TfrmRoom::ChooseChatTarget(uint32_t userId, const std::string& name)
{
    // Focusing the edit right after the target is set lets the member type to them at once.
    frameChatView->AddTarget(userId, name);
    frameChatView->FocusEdit();
}

void TfrmRoom::OpenGiftWithMessage(uint32_t userId, const std::string& name)
{
    OpenGiftAttachMessage(userId, name);
}

void TfrmRoom::OpenCheque(uint32_t userId, const std::string& name)
{
    // The cheque of the room-gift catalogue; a catalogue without one offers no cheque.
    const auto& gifts = FQuenry.GiftCatalogue.Gifts();
    // Takes the first gift of the cheque type in catalogue order.
    const auto cheque =
        std::find_if(gifts.begin(), gifts.end(), [](const TGiftInfo& g) { return g.Type == GiftTypeCheque; });
    if (cheque != gifts.end()) OpenGiveCheque(userId, cheque->GiftId, name);
}

void TfrmRoom::OpenSeal(uint32_t userId, const std::string& name)
{
    // The GBK name is converted and passed to the QString overload.
    OpenSeal(userId, FromGbk(name));
}

void TfrmRoom::OpenSeal(uint32_t userId, const QString& userName)
{
    if (!FSeal) {
        std::vector<TSealRecord> seals;
        for (const TSealRecord* seal : FQuenry.Seals.Seals()) seals.push_back(*seal);
        // The seals are copied out of the shared list, so the window keeps its own records.
        FSeal = new TfrmSeal(this, std::move(seals), FQuenry.imgSeal, FQuenry.Dialogs());
        // Put only while the member is still here, through the engine of the moment.
        FSeal->OnPutSeal = [this](uint32_t id, int32_t seal, const QString& name) {
            FMemberMenu->PutSeal(id, seal, ToGbk(name));
        };
        FSeal->move(geometry().center() - QPoint(FSeal->width() / 2, FSeal->height() / 2));
    }
    FSeal->SetTarget(userId, userName);
    FSeal->show();
    FSeal->raise();
    FSeal->activateWindow();
}

int TfrmRoom::OpenClearSeal(uint32_t, const std::string&)
{
    if (!FClearSeal) FClearSeal = new TfrmClearSeal(this);
    // The room may close while the question is up (a lost room, a kick).
    const QPointer<TfrmRoom> alive(this);
    // Returns 0 when the room has been deleted during the modal run, so callers do not touch the
    // window.
    const int result = FQuenry.Dialogs().ExecModal(FClearSeal);
    return alive ? result : 0;
}

void TfrmRoom::OpenClearSeal(uint32_t userId, const QString& userName)
{
    const QPointer<TfrmRoom> alive(this);
    // A result of 1 means the member confirmed. The liveness check protects the engine call that
    // follows.
    if (OpenClearSeal(userId, ToGbk(userName)) != 1 || !alive) return;
    if (IClientEngine* engine = Engine()) engine->ClearSeal(userId, ToGbk(userName).c_str());
}

void TfrmRoom::OpenExchange()
{
    const TSessionRecord* self = Self();
    if (!self) return;
    // VIP levels of 1009 and below get the VIP-only room message instead of the window.
    if (self->VipLevel <= 1009) {
        ShowRoomMessage(FrameText(TFrameText::VipOnly));
        return;
    }
    uint32_t amount = 0;
    auto* exchange = new TfrmExchangeMoney(this, self->Points, FQuenry.Dialogs());
    // The callback writes into the local amount. It is read only after ExecModal returns, and the
    // window holding the callback is deleted before this function ends.
    exchange->OnExchange = [&amount](uint32_t points) { amount = points; };
    // The room (and the window with it) may go while the window is up; the
    // engine may have been replaced.
    const QPointer<TfrmRoom> alive(this);
    const QPointer<TfrmExchangeMoney> window(exchange);
    const int result = FQuenry.Dialogs().ExecModal(exchange);
    // delete through the guarded pointer is a no-op when the window has already been deleted.
    delete window.data();
    if (!alive || result != 1 || amount == 0) return;
    if (IClientEngine* engine = Engine()) engine->ExchangePoints(amount);
}

void TfrmRoom::StartShake()
{
    // The shake starts from the current geometry and time; that geometry is what the last step
    // restores.
    FShake.Start(QRect(pos(), size()), TickCount());
    TimerShake->start();
}

void TfrmRoom::TimerShakeTimer()
{
    // Once Step reports that the shake is over, the saved position and size are restored instead
    // of applying the last step.
    const QPoint to = FShake.Step(pos(), TickCount());
    if (!FShake.Running()) {
        TimerShake->stop();
        move(FShake.Saved().topLeft());
        resize(FShake.Saved().size());
        return;
    }
    move(to);
}

void TfrmRoom::ToggleMaximized()
{
    // From the normal state it maximizes; from maximized it restores. Minimized and other states
    // are left alone.
    if (isMaximized())
        showNormal();
    else if (windowState() == Qt::WindowNoState)
        showMaximized();
}

void TfrmRoom::SystemCommand(int command)
{
    if (command != AboutCommand) return;
    auto* about = new TfrmAbout(this);
    about->show();
}

void TfrmRoom::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::WindowStateChange) {
        btnMaximize->setText(isMaximized() ? QStringLiteral("\u2750") : QStringLiteral("\u25A1"));
        btnMaximize->setToolTip(isMaximized() ? QStringLiteral("还原") : QStringLiteral("最大化"));
    }
    QWidget::changeEvent(event);
}

bool TfrmRoom::eventFilter(QObject* watched, QEvent* event)
{
    // Keeps the button 4 pixels from the list's right edge and centred on the tab row. For
    // example, a list 250 wide and tabs 24 high put the 20-pixel button at (226, 2).
    if (watched == UserList && event->type() == QEvent::Resize)
        btnLookMe->move(UserList->width() - btnLookMe->width() - 4,
                        std::max(0, (UserList->Tabs()->height() - btnLookMe->height()) / 2));
    if (watched == pnlTop) {
        switch (event->type()) {
        case QEvent::MouseButtonDblClick:
            if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
                ToggleMaximized();
                return true;
            }
            break;
        case QEvent::MouseButtonPress: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->button() == Qt::RightButton) {
                FSystemMenu->popup(mouse->globalPosition().toPoint());
                return true;
            }
            if (mouse->button() == Qt::LeftButton && windowState() == Qt::WindowNoState) {
                // The window manager moves the window; without one, the bar does.
                FDragging = !(windowHandle() && windowHandle()->startSystemMove());
                FDragOffset = mouse->globalPosition().toPoint() - pos();
                return true;
            }
            break;
        }
        case QEvent::MouseMove:
            if (FDragging) {
                move(static_cast<QMouseEvent*>(event)->globalPosition().toPoint() - FDragOffset);
                return true;
            }
            break;
        case QEvent::MouseButtonRelease:
            // Release ends a manual drag but is not consumed, so the default handling still runs.
            FDragging = false;
            break;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}
