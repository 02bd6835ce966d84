// The window of one room. It owns the room's engine and is its only view: the
// engine's reports arrive through the window's view sink and are routed to the
// component that shows them (chat views, user list, loudspeaker pane, room
// note, balances); the components' reports become engine calls. The window
// itself only does what belongs to no component: entering the room, replacing
// the engine after a lost connection, closing once, placement, the title bar,
// the system menu and the window shake.
#pragma once

#include <QRect>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "client/gifts/GiftStatistic.h"
#include "client/chat/ChatFrameHost.h"
#include "client/roommenu/MemberMenuHost.h"
#include "client/room/RoomEngineLoader.h"
#include "client/room/RoomRules.h"
#include "client/room/RoomWindowInf.h"
#include "engine/ClientEngineInf.h"

class QFrame;
class QLabel;
class QMenu;
class QPushButton;
class QTimer;
class QToolButton;
class TChatHorn;
class TRoomMics;
class TGiftPanel;
class TfrmGiftAttachMessage;
class TfrmGiveCheque;
class TfrmGiveGroupGift;
class TfrmMyGift;
class TfrmWorldGiftProp;
class TChatRoomActions;
class TMemberMenu;
class TRoomCommands;
class TfrmClearSeal;
class TfrmIcoInfo;
class TfrmNotice;
class TfrmSeal;
class TfrmUserInfo;
class TRollingTipPanel;
class TfrmLaba;
class THTMLRoomNote;
class TRoomViewSink;
class TframeChatView;
class TUserListPanel;
class TgQuenry;
struct TSessionRecord;
struct TRoomRecord;

// The room login data, given to the engine on every connection attempt.
struct TRoomLoginInfo {
    uint32_t RoomId = 0;
    uint32_t UserId = 0;
    std::string RoomPassword;    // GBK, empty when none
    std::string PasswordDigest;  // 32 lower-case hexadecimal digits
    uint16_t Port = 0;
    uint8_t Hidden = 0;
};

// What a room window is made of where tests need another part. Empty members
// take the program's own.
struct TRoomParts {
    TRoomEngineLoaderFactory EngineLoader;
};

class TfrmRoom : public QWidget, public IRoomWindow, public IChatFrameHost, public IMemberMenuHost {
    Q_OBJECT

public:
    // Created hidden, a window of its own (own taskbar button); the hall is its
    // owner for message boxes and goes first at shut-down.
    TfrmRoom(QWidget* hall, TgQuenry& quenry, IRoomHost& host, TRoomParts parts = {});
    ~TfrmRoom() override;

    // The factory the hall opens rooms with.
    static TRoomWindowFactory Factory(TRoomParts parts = {});

    // IRoomWindow
    QWidget* Window() override { return this; }
    uint32_t RoomId() const override { return FLoginInfo.RoomId; }
    void AddRoomServer(uint32_t ip, uint16_t line) override;
    void SetReconnectInterval(int milliseconds) override;
    void SetOnClosed(std::function<void(IRoomWindow*)> onClosed) override { FOnClosed = std::move(onClosed); }
    void Enter(uint32_t roomId, uint32_t userId, bool hidden, uint16_t port, const std::string& passwordDigest,
               const std::string& roomPassword) override;
    const TGiftStatistic* GiftStatistics() const override { return &FGiftStatistic; }
    void SetPasswordDigest(const std::string& digest) override { FLoginInfo.PasswordDigest = digest; }

    // Fills the engine's server list from the window's and enters the room.
    void ConnectRoom();
    // Empties what the room fills from the engine's reports (the user list).
    void ResetRoomView();
    // A fragment for a chat pane (publicPane 1 public, 0 private) by category;
    // the chat frame filters words and drops what the member masked.
    void ShowChatHtml(std::string_view html, int32_t publicPane, int32_t category);
    // A system line in the private pane.
    void ShowRoomMessage(std::string_view text);
    void PlaceWindow();

    // IChatFrameHost
    void StartShake() override;
    void LocateUser(int64_t userId) override;
    void SelectUser(int64_t userId) override;
    void SelectGiftReceiver(int64_t userId, const std::string& name) override;
    void OpenLoudspeaker() override;
    void OpenSystemNotice() override;
    void OpenRoomNotice() override;
    void OpenIconLegend() override;

    // IMemberMenuHost
    IClientEngine* CurrentEngine() override { return Engine(); }
    const TUserItem* FindMember(uint32_t userId) override;
    void ChooseGiftReceiver(uint32_t userId, const std::string& name) override;
    void ChooseChatTarget(uint32_t userId, const std::string& name) override;
    void OpenGiftWithMessage(uint32_t userId, const std::string& name) override;
    // The menu's seal windows (names in GBK); the clear-seal question only asks.
    void OpenSeal(uint32_t userId, const std::string& name) override;
    int OpenClearSeal(uint32_t userId, const std::string& name) override;
    void OpenCheque(uint32_t userId, const std::string& name) override;
    void OpenGroupGift() override;

    // The engine of the moment (nil without one) and its records.
    IClientEngine* Engine() const { return FEngine ? *FEngine : nullptr; }
    const TSessionRecord* Self() const;
    const TRoomRecord* Room() const;
    IClientViewSink* ViewSink() const { return FViewSink; }
    const TRoomLoginInfo& LoginInfo() const { return FLoginInfo; }
    const std::vector<std::string>& RoomServers() const { return FRoomServers; }
    bool Closing() const { return FClosing; }
    bool Entered() const { return FEnteredTick != 0; }
    uint32_t EnteredTick() const { return FEnteredTick; }
    const TWindowShake& Shake() const { return FShake; }
    QMenu* SystemMenu() const { return FSystemMenu; }
    TChatRoomActions& ChatActions() const { return *FChatActions; }
    // The mic frames, the mic control bar and the private mics.
    TRoomMics& Mics() const { return *FMics; }
    // The loudspeaker window once opened, else nil.
    TfrmLaba* frmLaba() const { return FLaba; }
    TMemberMenu& MemberMenu() const { return *FMemberMenu; }
    TRoomCommands& Commands() const { return *FCommands; }
    // The small windows once opened, else nil.
    TfrmNotice* frmRoomNotice() const { return FRoomNotice; }
    TfrmNotice* frmSystemNotice() const { return FSystemNotice; }
    TfrmUserInfo* frmUserInfo() const { return FUserInfo; }

    // The gift windows, each made on first use and prepared for a receiver (GBK name) on
    // every opening: a gift with a message, a world prop, a cheque.
    void OpenGiftAttachMessage(uint32_t receiverId, const std::string& receiverName);
    void OpenWorldGiftProp(uint32_t receiverId, const std::string& receiverName);
    void OpenGiveCheque(uint32_t receiverId, int32_t chequeGiftId, const std::string& receiverName);
    // "我的礼物", or a note in the private pane when there is nothing to show.
    void OpenMyGift();
    // The program's choice of the one-click gift, shown at a screen position.
    void OpenSimpleGift(const QPoint& globalPos);
    // The one-click gift (the default gift and count) to a member.
    void SendDefaultGift(uint32_t receiverId);
    // One gift to the engine, with an optional message (GBK).
    void SendGift(uint32_t receiverId, int32_t giftId, int32_t count, const std::string& message, bool worldProp);
    const TGiftStatistic& GiftStatistic() const { return FGiftStatistic; }
    TfrmMyGift* frmMyGift() const { return FMyGift; }
    TfrmGiftAttachMessage* frmGiftAttachMessage() const { return FAttachMessage; }
    TfrmWorldGiftProp* frmWorldGiftProp() const { return FWorldGiftProp; }
    TfrmGiveCheque* frmGiveCheque() const { return FGiveCheque; }
    TfrmGiveGroupGift* frmGiveGroupGift() const { return FGiveGroupGift; }
    // The seal window for a member (made once, shown again); a seal chosen
    // there is put with `PutSeal`.
    void OpenSeal(uint32_t userId, const QString& userName);
    // The clear-seal question for a member; "确定" sends `ClearSeal`.
    void OpenClearSeal(uint32_t userId, const QString& userName);
    // The points exchange with the member's points (VIP members only; others
    // read why in the private pane); the accepted number goes to `ExchangePoints`.
    void OpenExchange() override;
    // The seal window once opened, else nil.
    TfrmSeal* frmSeal() const { return FSeal; }

    // Controls.
    QFrame* pnlTop;
    QLabel* lblRoomName;
    QLabel* lbID;
    QLabel* lbName;
    QPushButton* btnRoomOwnerSetting;
    QLabel* lblConnection;  // "正在重连..." while reconnecting
    THTMLRoomNote* HTMLRoomNote;
    QToolButton* btnMinimize;
    QToolButton* btnMaximize;
    QToolButton* btnClose;
    QFrame* frameAV1;
    QFrame* frameAV2;
    QFrame* frameAV3;
    QFrame* frameUserCtr;
    QFrame* pnlUserList;
    TUserListPanel* UserList;
    QToolButton* btnLookMe;
    QFrame* pnlHorn;
    TChatHorn* ChatHorn;
    QToolButton* btnAddCards;
    QToolButton* btnModifyInfo;
    QFrame* pnlGift;
    TGiftPanel* GiftPanel;
    QLabel* lbPoints;
    QLabel* lbCoins;
    TframeChatView* frameChatView;
    TRollingTipPanel* RollingTip;  // in the chat frame's top panel
    QTimer* TimerShake;
    QTimer* tmrReConnect;

    // The system menu's command that opens the about box.
    static constexpr int AboutCommand = 99;

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    friend class TRoomViewSink;

    void BuildWindow();
    QWidget* BuildTopBar();
    QWidget* BuildLeftColumn();
    QWidget* BuildRightColumn();
    void BuildSystemMenu();
    void BuildMics();
    void ConnectComponents();
    bool CreateEngine();
    void FirstShow();
    void CloseLater();
    void ToggleMaximized();
    void SystemCommand(int command);

    // Reactions to the engine's reports (through the view sink).
    void RoomEntered(std::string_view roomName, uint32_t roomId, int32_t coins, int32_t points, int role,
                     int vipLevel);
    void MoneyChanged(int32_t coins, int32_t points);
    void FatalError(std::string_view text);
    void ShowRollingTip(std::string_view html);
    void RoomNote(std::string_view html);
    void Horn(std::string_view html);
    void UserEntered(uint32_t userId, std::string_view name, int face, int role, int vipLevel, int weekStar,
                     int micType, bool camera, bool hidden, bool chatBanned, int32_t seal);
    void UserLeft(uint32_t userId);
    void UserMicChanged(uint32_t userId, int micType);
    void UserRoleChanged(uint32_t userId, int role);
    void UserProfileChanged(uint32_t userId, std::string_view name, int face);
    void ShowUserInfo(uint32_t userId, int32_t points, int32_t coins, uint32_t ip4);
    void RoomNameChanged(uint32_t roomId, std::string_view name);
    void PrivateMicDropped(uint32_t hostId, std::string_view hostName);
    void MicOpened(bool own, uint32_t userId, std::string_view name, int role, int vipLevel, int micType, int slot,
                   uint32_t address1, uint32_t address2, uint16_t port);
    void MicClosed(int32_t userId, int32_t slot);
    void PrivateViewer(uint32_t userId, std::string_view name, int vipLevel, int role, bool added);
    void ConnectionLost(std::string_view text, bool reconnect);
    void PrivateChat(uint32_t senderId, std::string_view senderName);
    void ChatFontChanged(const std::string& text);
    void ColorWord(std::string_view senderName, std::string_view targetName, std::string_view message,
                   uint32_t senderId, uint32_t targetId, int senderRole, int senderVip, int targetRole,
                   int targetVip, int senderSeal, int targetSeal);
    void UserChatBan(uint32_t userId, bool banned);
    void UserSealChanged(uint32_t userId, int32_t seal);
    void GiftReport(uint32_t senderId, uint32_t receiverId, std::string_view senderName,
                    std::string_view receiverName, int32_t giftId, int16_t giftType, int32_t count,
                    std::string_view giftName, int32_t coinsPaid, int32_t gain);
    bool IsMaskedOff(int32_t kind) const;
    void RevertCastleRoles();

    void tmrReConnectTimer();
    void TimerShakeTimer();

    QWidget* FHall;
    TgQuenry& FQuenry;
    IRoomHost& FHost;
    TRoomParts FParts;

    std::unique_ptr<TRoomViewSink> FSinkAdapter;
    IClientViewSink* FViewSink = nullptr;  // the variable whose address the engine keeps
    std::unique_ptr<IRoomEngineLoader> FEngineLoader;
    IClientEngine** FEngine = nullptr;
    TChatRoomActions* FChatActions = nullptr;
    TfrmLaba* FLaba = nullptr;
    TRoomMics* FMics = nullptr;
    TGiftStatistic FGiftStatistic;
    TfrmMyGift* FMyGift = nullptr;
    TfrmGiftAttachMessage* FAttachMessage = nullptr;
    TfrmWorldGiftProp* FWorldGiftProp = nullptr;
    TfrmGiveCheque* FGiveCheque = nullptr;
    TfrmGiveGroupGift* FGiveGroupGift = nullptr;
    TMemberMenu* FMemberMenu = nullptr;
    TRoomCommands* FCommands = nullptr;
    TfrmNotice* FRoomNotice = nullptr;
    TfrmNotice* FSystemNotice = nullptr;
    TfrmUserInfo* FUserInfo = nullptr;
    TfrmSeal* FSeal = nullptr;
    TfrmClearSeal* FClearSeal = nullptr;

    TRoomLoginInfo FLoginInfo;
    std::vector<std::string> FRoomServers;  // decimal texts of the IPv4 values, in the hall's order
    std::function<void(IRoomWindow*)> FOnClosed;
    bool FClosing = false;
    bool FShown = false;
    uint32_t FCreateTick = 0;
    uint32_t FEnteredTick = 0;
    uint32_t FLastShakeTick = 0;
    int FReconnectInterval = 8000;  // the longest wait between reconnection attempts
    int FReconnectAttempt = 0;
    TWindowShake FShake;

    QMenu* FSystemMenu = nullptr;
    QPoint FDragOffset;
    bool FDragging = false;
};
