#include "engine/MessageHandler.h"

#include <cstdio>
#include <exception>
#include <type_traits>

#include <stdexcept>

#include "protocol/FrameBuilder.h"
#include "protocol/FrameReader.h"
#include "engine/GiftManager.h"
#include "engine/MessageTexts.h"
#include "shared/APIUtils.h"
#include "shared/FormatInfo.h"
#include "shared/FormatString.h"
#include "shared/TickClock.h"

namespace {

// Stands in while the room window has no sink (before SetViewSink, or after it
// cleared its variable): every report is dropped, every question answered "no".
class TNullViewSink final : public IClientViewSink {
public:
    int32_t QueryInterface(const GUID&, void** out) override
    {
        if (out) *out = nullptr;
        return E_NOINTERFACE;
    }
    uint32_t AddRef() override { return 1; }
    uint32_t Release() override { return 1; }
    void ShowMessage(const char*, int32_t, int32_t) override {}
    void OnRoomEntered(const char*, const char*, uint32_t, int32_t, int32_t, int16_t, int16_t) override {}
    void OnMoneyChanged(int32_t, int32_t) override {}
    void ShowFatalError(const char*) override {}
    void ShowRollingTip(const char*) override {}
    void ShowRoomNote(const char*) override {}
    void ShowHorn(const char*) override {}
    void OnUserEntered(uint32_t, const char*, uint16_t, uint16_t, uint16_t, uint16_t, int16_t, uint8_t, uint8_t,
                       uint8_t, int32_t) override {}
    void OnUserLeft(uint32_t) override {}
    void OnUserMicChanged(uint32_t, const char*, int32_t, int32_t, int32_t) override {}
    void OnUserRoleChanged(uint32_t, int32_t) override {}
    void OnUserProfileChanged(uint32_t, const char*, uint16_t) override {}
    void ShowUserInfo(uint32_t, int32_t, int32_t, uint32_t) override {}
    void OnRoomNameChanged(uint32_t, const char*) override {}
    void OnMicOpened(uint8_t, uint32_t, const char*, uint16_t, uint16_t, int16_t, int16_t, uint32_t, uint32_t,
                     uint16_t) override {}
    void OnMicClosed(int32_t, int32_t) override {}
    void OnPrivateMicDropped(uint32_t, const char*) override {}
    void OnConnectionLost(const char*, int32_t) override {}
    void OnPrivateChat(uint32_t, const char*, int32_t) override {}
    void ShowColorWord(const char*, const char*, const char*, uint32_t, uint32_t, int32_t, int32_t, int32_t,
                       int32_t, int32_t, int32_t) override {}
    void OnUserChatBan(uint32_t, int32_t, uint8_t) override {}
    void OnGiftStatistic(uint32_t, uint32_t, const char*, const char*, int32_t, int16_t, int32_t, const char*,
                         int32_t, int32_t) override {}
    void OnPrivateViewer(uint32_t, const char*, uint16_t, uint16_t, int32_t) override {}
    void OnUserSealChanged(uint32_t, int32_t) override {}
    void StartShake() override {}
    bool IsShakeGift(int32_t) override { return false; }
    const char* GetGiftUnit(int32_t) override { return ""; }
    void RefreshUserList() override {}
    bool IsMasked(int32_t) override { return false; }
};

TNullViewSink NullViewSink;

std::string HexCode(const char* format, uint32_t code)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, format, code);
    return buf;
}

}  // namespace

TMessageHandler::TMessageHandler(IUserManager** users, TSessionRecord* session, TRoomRecord* room, TRoomTexts* texts)
    : FUsers(users), FSession(session), FRoom(room), FRoomTexts(texts)
{
}

void TMessageHandler::SetTransport(ITamrisk** transport) { FTransport = transport; }
void TMessageHandler::SetGiftManager(TGiftManager* gifts) { FGifts = gifts; }
void TMessageHandler::SetViewSink(IClientViewSink** sink) { FView = sink; }
void TMessageHandler::SetSoundPlayer(ISoundPlayer* player) { FSound = player; }

void TMessageHandler::HandleFrame(uint8_t* data, int32_t len)
{
    if (!data || len <= 0) return;
    const auto size = static_cast<std::size_t>(len);
    const TFrameCheck check = CheckIncomingFrame(data, size);
    switch (check.Status) {
    case TFrameStatus::Accepted:
        break;
    case TFrameStatus::Rejected:
        WriteLog(HexCode("Client dropped the Msg[0x%X]: ", check.Code) + check.Reason);
        return;
    case TFrameStatus::Ignored:
    case TFrameStatus::Unknown:
        return;
    }
    // Errors end the frame's handling, never the engine's: the next frame is
    // handled as usual. Nothing may pass on into the transport's notification.
    try {
        Dispatch(check.Code, TBytes(data, size));
    } catch (const std::exception& e) {
        WriteLog(HexCode("Client Handle the Msg[0x%X] Error.", check.Code) + e.what());
    } catch (...) {
        WriteLog(HexCode("Client Handle the Msg[0x%X] Error.", check.Code));
    }
}

void TMessageHandler::Dispatch(uint32_t code, TBytes bytes)
{
    // Every code the list marks as received reaches its own Handle overload.
    VisitFrameType<TFrameDirection::In>(code, [&](auto type) {
        using T = typename decltype(type)::type;
        Handle(*reinterpret_cast<T*>(bytes.data()), bytes);
    });
}

IClientViewSink& TMessageHandler::View() const
{
    IClientViewSink* sink = FView ? *FView : nullptr;
    return sink ? *sink : NullViewSink;
}

IUserManager& TMessageHandler::Users() const
{
    IUserManager* users = FUsers ? *FUsers : nullptr;
    if (!users) throw std::logic_error("the engine has no user list");
    return *users;
}

void TMessageHandler::Send(std::span<const uint8_t> frame) const
{
    ITamrisk* transport = FTransport ? *FTransport : nullptr;
    if (transport) transport->Send(frame.data(), static_cast<int32_t>(frame.size()));
}

void TMessageHandler::Show(const std::string& html, int32_t pane, int32_t category) const
{
    View().ShowMessage(html.c_str(), pane, category);
}

void TMessageHandler::ShowSystem(std::string_view text, int32_t pane, int32_t category) const
{
    Show(FormatSystemMessage(text), pane, category);
}

std::string TMessageHandler::GiftUnit(int32_t giftId) const
{
    const char* unit = View().GetGiftUnit(giftId);
    return unit ? std::string(unit) : std::string();
}

void TMessageHandler::MoneyChanged() const { View().OnMoneyChanged(FSession->Coins, FSession->Points); }

void TMessageHandler::PurgeGifts(uint32_t userId)
{
    if (!FGifts) return;
    if (const TUserRecord* user = Users().Find(userId))
        FGifts->PurgeUser(user);
    else
        FGifts->DropTotals(userId);
}
