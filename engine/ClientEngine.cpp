/*
 * Runs one room connection: a reference-counted engine that loads a transport, registers itself as
 * that transport's sink, and turns the view's requests into frames sent through Send. Incoming
 * bytes go from OnReceive to the message handler, which shares the engine's session, room, room
 * texts and user manager through pointers to them. A timer started in the constructor does nothing
 * until the session has a user id; after that it sends keep-alives, paces gift display, reports a
 * lost connection and repeats a room text. Each public operation runs inside Guarded, so no
 * exception leaves the engine.
 */
#include "engine/ClientEngine.h"

#include <QCoreApplication>
#include <QObject>
#include <QTimer>

#include <cstring>
#include <exception>
#include <new>
#include <stdexcept>
#include <string>
#include <utility>

#include "protocol/FrameBuilder.h"
#include "engine/GiftManager.h"
#include "engine/MessageHandler.h"
#include "engine/SoundPlayer.h"
#include "shared/APIUtils.h"
#include "shared/FormatInfo.h"
#include "shared/GbkText.h"
#include "shared/TickClock.h"

namespace {

// The engine's own texts, converted to GBK once.
struct TEngineTexts {
    // Each member is converted once, when Texts() first builds the object; the view gets these GBK
    // bytes through c_str().
    std::string ConnectFailed = Utf8ToGbk("与服务器连接失败");
    std::string ConnectTimedOut = Utf8ToGbk("与服务器连接超时");
    std::string ConnectionLost = Utf8ToGbk("与服务器连接已断开，稍后将自动重连...");
    std::string NoFreePublicMic = Utf8ToGbk("本房间不允许注册用户自由上公麦");
    std::string NoFreePrivateMic = Utf8ToGbk("本房间不允许注册用户自由上私麦");
    std::string NotOnMic = Utf8ToGbk("您没有上麦!");
    std::string NoPrivateChat = Utf8ToGbk("注册用户和游客不能使用私聊功能！请购买会员！");
    std::string GiftTooFast = Utf8ToGbk("您送礼的速度太快了,请休息一会");
    // "<name>(<id>) ..."
    std::string NotOnPrivateMic = Utf8ToGbk(") 没有上私麦, 视频无法连接!");
};

const TEngineTexts& Texts()
{
    // A function-local static, so the texts are built on first use and the language makes that
    // first build safe across threads.
    static const TEngineTexts texts;
    return texts;
}

// A null pointer becomes an empty view, because string_view cannot be built from a null pointer.
std::string_view Arg(const char* text) { return text ? std::string_view(text) : std::string_view(); }

// A str[N] name as the view receives it: at most N - 1 bytes.
template <std::size_t N>
std::string ViewName(const TShortString<N>& name)
{
    std::string_view text = name.View();
    // A name that fills all N bytes loses its last byte; for str[32] a 32-byte name is cut to 31
    // bytes, and shorter names are kept whole.
    if (text.size() == N) text.remove_suffix(1);
    return std::string(text);
}

// Nothing may leave an operation of the library boundary: errors are logged.
template <class F>
void Guarded(const char* operation, F&& work) noexcept
{
    // Both kinds of failure are only logged; the operation simply ends, and the caller sees no
    // error.
    try {
        work();
    } catch (const std::exception& e) {
        WriteLog(std::string("Client engine ") + operation + " failed: " + e.what());
    } catch (...) {
        WriteLog(std::string("Client engine ") + operation + " failed.");
    }
}

std::string BuildGiftLine(const TGiftLine& l)
{
    // Forwards every field of the line, in the order FormatGiftLine takes them.
    return FormatGiftLine(l.SenderName, l.ReceiverName, l.GiftName, l.UnitWord, l.SenderId, l.ReceiverId, l.GiftId,
                          l.Total, l.Count, l.Pictures, l.GiftKind, l.SenderRole, l.SenderVip, l.ReceiverRole,
                          l.ReceiverVip, l.SenderSeal, l.ReceiverSeal);
}

// Given to the gift manager on each tick to turn a queued gift into display text.
const TGiftLineBuilder GiftLineBuilder = BuildGiftLine;

// Unsigned subtraction keeps this right across the tick counter's wrap: since = 0xFFFFFFF0 and now
// = 5 give 21, not a negative time.
bool Elapsed(uint32_t now, uint32_t since, uint32_t limit) { return static_cast<uint32_t>(now - since) > limit; }

}  // namespace

// ---------------------------------------------------------------- life

TClientEngine* TClientEngine::Create(std::unique_ptr<ITransportLoader> transport, std::unique_ptr<ISoundPlayer> sound)
{
    // The timer and the transport live in the host's event loop.
    if (!transport || !QCoreApplication::instance())
        return nullptr;
    TClientEngine* engine = nullptr;
    try {
        // Only a failed allocation is caught here; the constructor catches its own failures and
        // marks them with a null transport.
        engine = new TClientEngine(std::move(transport), std::move(sound));
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    // The constructor's own reference becomes the caller's, or frees a failed engine.
    if (!engine->FTransport) {
        // The constructor's count of 1 drops to 0, so this call deletes the engine.
        engine->Release();
        return nullptr;
    }
    // The count of 1 taken in the constructor now belongs to the caller, who frees the engine with
    // Release.
    return engine;
}

TClientEngine::TClientEngine(std::unique_ptr<ITransportLoader> transport, std::unique_ptr<ISoundPlayer> sound)
    : FSoundPlayer(std::move(sound))
{
    // Held until Create hands it over, so that a failure below cannot free the
    // engine under its own constructor.
    FRefCount.Increment();

    // 1. The login block starts zeroed (member initialisers).
    ITamrisk* sinkHolder = nullptr;
    // sinkHolder is set only once SetSink has accepted the engine, so the catch block detaches the
    // sink only if it was attached.
    try {
        // 2. The timer runs from creation on; it does nothing until signed in.
        FTimer = new QTimer();
        FTimer->setInterval(TimerInterval);
        // The connection belongs to the timer as its context, so deleting or disconnecting the
        // timer also stops OnTimer calls.
        QObject::connect(FTimer, &QTimer::timeout, FTimer, [this] { OnTimer(); });
        FTimer->start();
        // 3.
        FServerAddresses.clear();
        // Both periods count from creation, so the first gift display step and the first room text
        // repeat wait out a full interval.
        FLastGiftDisplayTick = TickCount();
        FLastRoomMessageTick = FLastGiftDisplayTick;
        // 4., 5.
        FUserManager = new TUserManager();
        // The engine holds one reference to the user manager, which the destructor gives back.
        FUserManager->AddRef();
        // The handler gets the addresses of these members, not copies, so it always sees the
        // engine's current values and must not outlive them.
        FMessageHandler = std::make_unique<TMessageHandler>(&FUserManager, &FSession, &FRoom, &FRoomTexts);
        // 6. The transport takes a counted reference to the engine through its sink.
        FTransportHelper = std::move(transport);
        // Both the load and a non-null transport are required before the transport is used.
        if (!FTransportHelper->Load() || !*FTransportHelper->Transport())
            throw std::runtime_error("the transport library could not be loaded");
        ITamrisk* loaded = *FTransportHelper->Transport();
        if (loaded->SetSink(static_cast<IClientEngine*>(this)) != S_OK)
            throw std::runtime_error("the transport refused the engine as its sink");
        sinkHolder = loaded;
        // FTransport points at the helper's slot, and is set only after the sink was accepted;
        // Transport() reads the transport through it.
        FTransport = FTransportHelper->Transport();
        // 7.
        FMessageHandler->SetTransport(FTransport);
        // 8.
        FCameraFlag = HasVideoCaptureDevice() ? 1 : 0;
        // 9.
        FGiftManager = std::make_unique<TGiftManager>();
        FMessageHandler->SetGiftManager(FGiftManager.get());
        FMessageHandler->SetSoundPlayer(FSoundPlayer.get());
    } catch (const std::exception& e) {
        // No transport is the mark of a failed engine: Create frees it.
        WriteLog(std::string("Client engine could not be created: ") + e.what());
        if (sinkHolder)
            sinkHolder->SetSink(nullptr);
        // A null FTransport is the only sign of failure, and Create checks for it.
        FTransport = nullptr;
        return;
    }
    // 10. Own id 0: not signed in.
    std::memset(&FSession, 0, sizeof FSession);
}

TClientEngine::~TClientEngine()
{
    FServerAddresses.clear();
    if (FTimer) {
        FTimer->stop();
        // Removing every connection ensures no later timeout reaches the engine being destroyed.
        QObject::disconnect(FTimer, nullptr, nullptr, nullptr);
        // Freed from inside its own timeout signal, the timer must outlive the signal.
        if (FTickDepth > 0)
            FTimer->deleteLater();
        else
            delete FTimer;
        FTimer = nullptr;
    }
    // The connection is closed while the transport is still loaded; only after that is FTransport
    // cleared.
    if (ITamrisk* transport = Transport())
        transport->Close(TAMRISK_CLOSE_GRACEFUL);
    FTransport = nullptr;
    // The handler goes before the user manager and the transport helper, because it holds pointers
    // into both.
    FMessageHandler.reset();
    if (IUserManager* users = std::exchange(FUserManager, nullptr))
        users->Release();
    if (FTransportHelper) {
        // The library is unloaded only after its transport was closed and the handler that used it
        // is gone.
        FTransportHelper->Unload();
        FTransportHelper.reset();
    }
    FGiftManager.reset();
    FSoundPlayer.reset();
}

int32_t TClientEngine::QueryInterface(const GUID& iid, void** out)
{
    // With a null out pointer nothing is written and no reference is taken.
    if (!out)
        return E_NOINTERFACE;
    if (iid == IID_IInterface || iid == IID_IClientEngine)
        *out = static_cast<IClientEngine*>(this);
    else if (iid == IID_ITamriskSink)
        *out = static_cast<ITamriskSink*>(this);
    else {
        *out = nullptr;
        return E_NOINTERFACE;
    }
    // Each interface handed out carries its own reference, which the receiver must Release.
    AddRef();
    return S_OK;
}

uint32_t TClientEngine::AddRef() { return FRefCount.Increment(); }

uint32_t TClientEngine::Release()
{
    const uint32_t left = FRefCount.Decrement();
    // The engine deletes itself here, so the caller must not touch it after a Release that
    // returned 0.
    if (left == 0)
        delete this;
    return left;
}

void TClientEngine::Shutdown()
{
    // Detaching may drop the last reference but one: keep the engine until the
    // transport's call has returned.
    AddRef();
    Guarded("Shutdown", [&] {
        if (ITamrisk* transport = Transport())
            transport->SetSink(nullptr);
    });
    // This Release balances the AddRef above and may delete the engine, so nothing may follow it.
    Release();
}

bool TClientEngine::TimerActive() const { return FTimer && FTimer->isActive(); }

// ---------------------------------------------------------------- connection and sign-in

void TClientEngine::SetViewSink(IClientViewSink** sink)
{
    // Both the engine and the handler keep the pointer to the view's slot, not the sink, so a sink
    // changed in that slot is seen by both.
    FViewSink = sink;
    FMessageHandler->SetViewSink(sink);
}

void TClientEngine::AddServerAddress(uint32_t ip4)
{
    // An address of 0 is not added to the list.
    if (ip4 == 0)
        return;
    Guarded("AddServerAddress", [&] { FServerAddresses.push_back(IpToText(ip4)); });
}

void TClientEngine::ClearServerAddresses() { FServerAddresses.clear(); }

void TClientEngine::EnterRoom(uint32_t roomId, uint32_t userId, const char* roomPassword, const char* passwordDigest,
                              uint16_t port, uint8_t hidden)
{
    Guarded("EnterRoom", [&] {
        // Without a server address a fatal error is shown and the earlier login values stay as
        // they were.
        if (FServerAddresses.empty()) {
            if (IClientViewSink* view = View())
                view->ShowFatalError(Texts().ConnectFailed.c_str());
            return;
        }
        // The login values are kept because the frame is built only later, in OnConnected, after
        // the connection succeeds.
        FLoginRoomId = roomId;
        FLoginUserId = userId;
        FLoginRoomPassword.Assign(Arg(roomPassword));
        FLoginPasswordDigest.Assign(Arg(passwordDigest));
        FLoginPort = port;
        FLoginHidden = hidden;
        if (ITamrisk* transport = Transport())
            transport->Close(TAMRISK_CLOSE_GRACEFUL);
        ConnectFirstAddress();
    });
}

void TClientEngine::ConnectFirstAddress()
{
    // The list must not be empty here; EnterRoom and OnConnected both check it before calling.
    if (ITamrisk* transport = Transport())
        transport->Connect(FServerAddresses.front().c_str(), FLoginPort);
}

int32_t TClientEngine::OnConnected(int32_t error, int32_t, ITamrisk*)
{
    Guarded("OnConnected", [&] {
        // Each failure drops the address just tried; with servers A and B, a failure on A tries B,
        // and a failure on B empties the list and shows the time-out error. The list stays empty
        // afterwards, so the next EnterRoom fails until addresses are added again.
        if (error != TAMRISK_OK) {
            if (!FServerAddresses.empty())
                FServerAddresses.pop_front();
            if (!FServerAddresses.empty()) {
                ConnectFirstAddress();
            } else if (IClientViewSink* view = View()) {
                view->ShowFatalError(Texts().ConnectTimedOut.c_str());
            }
            return;
        }
        // Once the connection is up, the stored login is sent as the room entry request.
        Send(BuildEnterRoom(FLoginUserId, FLoginPasswordDigest.View(), GetMacAddress(), FLoginRoomId,
                            FLoginRoomPassword.View(), FCameraFlag, FLoginHidden));
    });
    return 0;
}

int32_t TClientEngine::OnReceive(uint8_t* data, int32_t len, ITamrisk*)
{
    // The handler keeps its own errors to itself; this is the last line.
    Guarded("OnReceive", [&] { FMessageHandler->HandleFrame(data, len); });
    return 0;
}

// A connection the server or the network ended is lost at once; the report
// goes out from the next tick, like the silence check's, so that the room
// window may replace the engine without the transport's call still running.
int32_t TClientEngine::OnClosed(ITamrisk*, int32_t reason)
{
    Guarded("OnClosed", [&] {
        // A close before sign-in (own user id 0) is not reported.
        if (FSession.UserId == 0)
            return;
        WriteLog("Client engine: the room server closed the connection (" + std::to_string(reason) + ")");
        // Only a flag is set here; the next OnTimer sends the report.
        FConnectionClosed = true;
    });
    return 0;
}

void TClientEngine::OnTimer()
{
    // Before sign-in the tick does nothing, and no reference is taken.
    if (FSession.UserId == 0)
        return;
    // The view may let the engine go from inside a report (a lost connection
    // makes the room window replace it): hold it until the tick is over.
    ++FTickDepth;
    // Keeps the engine alive even if the view releases it from inside one of the reports below.
    AddRef();
    Guarded("OnTimer", [&] {
        const uint32_t now = TickCount();
        // After a close, no more keep-alives are sent; the report follows in the same tick.
        if (!FConnectionClosed && Elapsed(now, FSession.LastKeepAliveSent, KeepAlivePeriod)) {
            Send(BuildKeepAlive(FSession));
            FSession.LastKeepAliveSent = now;
        }
        FGiftManager->DisplayStep(now, FRoom.GiftDisplayInterval, FLastGiftDisplayTick, FViewSink, GiftLineBuilder);
        // A close or a silence longer than SilenceLimit leads to one report: the flag is cleared
        // and the timer stopped, so later ticks do not repeat it.
        if (FConnectionClosed || Elapsed(now, FSession.LastKeepAliveAnswer, SilenceLimit)) {
            FConnectionClosed = false;
            FTimer->stop();
            if (IClientViewSink* view = View())
                view->OnConnectionLost(Texts().ConnectionLost.c_str(), 1);
        }
        // The second room text is shown again every RoomMessagePeriod; a blank text leaves the
        // stamp unchanged, so the check runs again on each tick.
        if (Elapsed(now, FLastRoomMessageTick, RoomMessagePeriod)) {
            const std::string_view text = FRoomTexts.Texts[1].View();
            if (!TrimBlanks(text).empty()) {
                const std::string html = FormatRoomNotice(text, {}, 0);
                if (IClientViewSink* view = View())
                    view->ShowMessage(html.c_str(), ViewPanePublic, ViewCategoryOrdinary);
                FLastRoomMessageTick = now;
            }
        }
    });
    // When this is the last reference the engine goes now, the tick still running.
    if (FRefCount.Value() > 1)
        --FTickDepth;
    // If this drops the last reference, the destructor sees FTickDepth above 0 and calls
    // deleteLater on the timer, whose signal is still running.
    Release();
}

void TClientEngine::LeaveRoom()
{
    Guarded("LeaveRoom", [&] {
        // Only a signed-in engine sends the leave frame and closes the connection.
        if (FSession.UserId == 0)
            return;
        Send(BuildLeaveRoom(FSession, FRoom));
        if (ITamrisk* transport = Transport())
            transport->Close(TAMRISK_CLOSE_GRACEFUL);
        // The stopped timer sends no keep-alives and does no silence check after leaving.
        FTimer->stop();
    });
}

void TClientEngine::SetCameraFlag(uint8_t value) { FCameraFlag = value; }

// ---------------------------------------------------------------- requests

void TClientEngine::Send(const TFrameBytes& frame) const
{
    // Without a transport every request is dropped silently.
    if (ITamrisk* transport = Transport())
        transport->Send(frame.data(), static_cast<int32_t>(frame.size()));
}

void TClientEngine::Refuse(std::string_view text) const
{
    // A refusal is only shown in the private pane; nothing is sent to the server.
    if (IClientViewSink* view = View())
        view->ShowMessage(FormatSystemMessage(text).c_str(), ViewPanePrivate, ViewCategoryOrdinary);
}

void TClientEngine::RequestMic(int16_t micType)
{
    Guarded("RequestMic", [&] {
        // Type 1 is checked against the public-mic rule, types above 1 against the private-mic
        // rule, and a VIP level above 100 bypasses both. With type 2, no free private mic and
        // level 50 the request is refused; at level 101 it is sent. Negative types send nothing.
        const bool vip = FSession.VipLevel > 100;
        if (micType == 1 && !FRoom.FreePublicMic && !vip)
            Refuse(Texts().NoFreePublicMic);
        else if (micType > 1 && !FRoom.FreePrivateMic && !vip)
            Refuse(Texts().NoFreePrivateMic);
        else if (micType >= 0)
            Send(BuildMicRequest(FSession, micType));
    });
}

void TClientEngine::InviteToMic(int16_t micType, uint32_t userId)
{
    Guarded("InviteToMic", [&] {
        // Only positive mic types are sent.
        if (micType > 0)
            Send(BuildMicInvite(FSession, userId, micType));
    });
}

void TClientEngine::LeaveMic()
{
    Guarded("LeaveMic", [&] {
        // The user counts as off the mic only when both type and index are negative.
        if (FSession.MicType < 0 && FSession.MicIndex < 0) {
            Refuse(Texts().NotOnMic);
            return;
        }
        Send(BuildMicLeave(FSession));
        // The server's MicLeft follows; until then the engine counts itself off.
        FSession.MicType = -1;
        FSession.MicIndex = -1;
    });
}

void TClientEngine::RemoveFromMic(uint32_t userId)
{
    Guarded("RemoveFromMic", [&] { Send(BuildMicRemove(FSession, userId)); });
}

void TClientEngine::SendChat(uint32_t targetId, const char* targetName, uint8_t privateLine, uint8_t autoReply,
                             const char* message)
{
    Guarded("SendChat", [&] {
        // Role 1 may not chat privately; public chat is still sent.
        if (privateLine && FSession.Role == 1) {
            Refuse(Texts().NoPrivateChat);
            return;
        }
        Send(BuildChatSend(FSession, targetId, Arg(targetName), privateLine, autoReply, Arg(message)));
    });
}

void TClientEngine::SendGift(uint32_t receiverId, uint32_t giftId, uint32_t count, const char* message,
                             uint8_t worldProp)
{
    Guarded("SendGift", [&] {
        const uint32_t now = TickCount();
        // A request within GiftRequestPause of the last one is refused, and the time is recorded
        // only for requests that are sent.
        if (!Elapsed(now, FSession.LastGiftRequest, GiftRequestPause)) {
            Refuse(Texts().GiftTooFast);
            return;
        }
        Send(BuildGiftSend(FSession, receiverId, giftId, count, Arg(message), worldProp));
        FSession.LastGiftRequest = now;
    });
}

void TClientEngine::SendCheque(uint32_t receiverId, int16_t kind, int16_t amount, const char* receiverName)
{
    Guarded("SendCheque",
            [&] { Send(BuildChequeSend(FSession, FRoom, receiverId, Arg(receiverName), kind, amount)); });
}

void TClientEngine::ModifyProfile(const char* passwordDigest, const char* newName, const char* newPasswordDigest,
                                  uint16_t face)
{
    Guarded("ModifyProfile", [&] {
        Send(BuildModifyProfile(FSession, Arg(passwordDigest), Arg(newName), Arg(newPasswordDigest), face));
    });
}

void TClientEngine::ExchangePoints(uint32_t amount)
{
    Guarded("ExchangePoints", [&] { Send(BuildExchangePoints(FSession, amount)); });
}

void TClientEngine::ThrowDice(uint16_t kind)
{
    Guarded("ThrowDice", [&] { Send(BuildDiceThrow(FSession, kind)); });
}

void TClientEngine::AddFavourite()
{
    Guarded("AddFavourite", [&] { Send(BuildFavouriteAdd(FSession, FRoom)); });
}

void TClientEngine::QueryUserInfo(uint32_t userId)
{
    Guarded("QueryUserInfo", [&] { Send(BuildUserInfoQuery(FSession, FRoom, userId)); });
}

void TClientEngine::PutSeal(uint32_t userId, int32_t seal, const char* userName)
{
    Guarded("PutSeal",
            [&] { Send(BuildSealPut(FSession, FRoom, userId, Arg(userName), static_cast<uint32_t>(seal))); });
}

void TClientEngine::ClearSeal(uint32_t userId, const char* userName)
{
    Guarded("ClearSeal", [&] { Send(BuildSealClear(FSession, FRoom, userId, Arg(userName))); });
}

void TClientEngine::QueryUserIp(uint32_t userId)
{
    Guarded("QueryUserIp", [&] { Send(BuildUserIpQuery(FSession, userId)); });
}

void TClientEngine::AddTempAdmin(uint32_t userId)
{
    Guarded("AddTempAdmin", [&] { Send(BuildAddTempAdmin(FSession, userId)); });
}

void TClientEngine::RemoveTempAdmin(uint32_t userId)
{
    Guarded("RemoveTempAdmin", [&] { Send(BuildRemoveTempAdmin(FSession, userId)); });
}

void TClientEngine::AddAdmin(uint32_t userId)
{
    Guarded("AddAdmin", [&] { Send(BuildAddAdmin(FSession, userId)); });
}

void TClientEngine::ManageUser(uint8_t kind, uint32_t userId)
{
    Guarded("ManageUser", [&] { Send(BuildManageUser(FSession, kind, userId)); });
}

void TClientEngine::SendRoomNotice(const char* text)
{
    Guarded("SendRoomNotice", [&] {
        // Only roles above 28 may send a room notice; for others the call does nothing.
        if (FSession.Role > 28)
            Send(BuildRoomNoticeSend(FSession, Arg(text)));
    });
}

void TClientEngine::SendSystemMessage(const char* text)
{
    Guarded("SendSystemMessage", [&] {
        // Only role 255 may send a system message.
        if (FSession.Role == 255)
            Send(BuildSystemMessageSend(FSession, FRoom, Arg(text)));
    });
}

void TClientEngine::SendLoudspeaker(const char* text, int16_t kind)
{
    Guarded("SendLoudspeaker", [&] { Send(BuildLoudspeakerSend(FSession, FRoom, kind, Arg(text))); });
}

void TClientEngine::UpdateRoom(const TRoomRecord* room, uint8_t sendSettings, const TRoomTexts* texts,
                               uint8_t sendTexts)
{
    Guarded("UpdateRoom", [&] {
        // Each part is sent only when both its flag and its pointer are set; texts go as one frame
        // per index from 0 to RoomTextCount - 1.
        if (sendSettings && room)
            Send(BuildRoomSettingsUpdate(FSession, *room));
        if (sendTexts && texts) {
            for (int16_t index = 0; index < RoomTextCount; ++index)
                Send(BuildRoomTextUpdate(FSession, index, texts->Texts[index]));
        }
    });
}

void TClientEngine::RequestVideo(uint32_t userId)
{
    Guarded("RequestVideo", [&] {
        // An id not in the user list sends nothing and shows nothing.
        const TUserRecord* user = FUserManager->Find(userId);
        if (!user)
            return;
        if (user->MicType < 0) {
            // The user's name is escaped before it goes into the HTML message.
            Refuse(EscapeHtml(user->Name.View()) + "(" + std::to_string(user->UserId) + Texts().NotOnPrivateMic);
            return;
        }
        Send(BuildVideoRequest(FSession, user->UserId));
    });
}

void TClientEngine::LeavePrivateView(uint32_t userId)
{
    Guarded("LeavePrivateView", [&] { Send(BuildPrivateViewerLeave(FSession, userId)); });
}

void TClientEngine::DropPrivateViewer(uint32_t userId)
{
    Guarded("DropPrivateViewer", [&] { Send(BuildPrivateViewerDrop(FSession, userId)); });
}

void TClientEngine::AnswerVideo(uint32_t userId, uint8_t accept)
{
    Guarded("AnswerVideo", [&] {
        // Links in chat text could ask for an answer nobody requested.
        if (!FMessageHandler->TakeVideoRequest(userId)) {
            WriteLog("Client engine: no viewing request of " + std::to_string(userId) + " to answer");
            return;
        }
        Send(BuildVideoAnswer(FSession, userId, accept));
        // A refusal sends only the answer; an acceptance also adds the user to the view's private
        // viewers.
        if (!accept)
            return;
        const TUserRecord* user = FUserManager->Find(userId);
        IClientViewSink* view = View();
        if (user && view) {
            const std::string name = ViewName(user->Name);
            view->OnPrivateViewer(user->UserId, name.c_str(), user->VipLevel, user->Role, 1);
        }
    });
}

void TClientEngine::BanChat(uint32_t userId, uint32_t kind, uint32_t durationMs, uint8_t ban)
{
    Guarded("BanChat", [&] { Send(BuildChatBan(FSession, userId, kind, durationMs, ban)); });
}

void TClientEngine::ShakeWindow(uint32_t userId)
{
    Guarded("ShakeWindow", [&] { Send(BuildWindowShake(FSession, userId)); });
}
