/*
 * Checks each incoming frame against the command list, routes it to the Handle overload of its
 * type, and supplies the helpers the handlers share. HandleFrame logs rejected frames and runs
 * Dispatch inside a try block, so a failing handler ends only its own frame. The user list,
 * transport and view are read through the engine's variables at each use, so later changes to
 * those variables take effect. A missing view falls back to a null sink and a missing transport
 * drops sends. A missing user list throws, which HandleFrame catches.
 */
#include "engine/MessageHandler.h"

#include <cstdio>
#include <exception>
#include <type_traits>

#include <stdexcept>

#include "protocol/FrameBuilder.h"
#include "protocol/FrameReader.h"
#include "engine/GiftManager.h"
#include "engine/MessageTexts.h"
#include "engine/NullViewSink.h"
#include "shared/APIUtils.h"
#include "shared/FormatInfo.h"
#include "shared/FormatString.h"
#include "shared/TickClock.h"

namespace {

// View() returns this when no sink is set, so handlers can call the view without null checks.
TNullViewSink NullViewSink;

std::string HexCode(const char* format, uint32_t code)
{
    char buf[64];
    // snprintf truncates to 63 characters plus the terminator, so a long format cannot overrun the
    // buffer.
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
    // Nothing reads the frame before this check. Only Accepted goes on; Rejected is logged with
    // its code and reason, and ignored or unknown codes are dropped silently.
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
        // The bytes are cast to the frame type only after CheckIncomingFrame accepted them for
        // this code. The whole span is passed as well, for handlers that read past the fixed part.
        Handle(*reinterpret_cast<T*>(bytes.data()), bytes);
    });
}

IClientViewSink& TMessageHandler::View() const
{
    // Either the address or the variable it points to may be null; both cases give the null sink.
    IClientViewSink* sink = FView ? *FView : nullptr;
    return sink ? *sink : NullViewSink;
}

IUserManager& TMessageHandler::Users() const
{
    IUserManager* users = FUsers ? *FUsers : nullptr;
    // The exception is caught in HandleFrame, which logs it and goes on with the next frame.
    if (!users) throw std::logic_error("the engine has no user list");
    return *users;
}

void TMessageHandler::Send(std::span<const uint8_t> frame) const
{
    ITamrisk* transport = FTransport ? *FTransport : nullptr;
    // Without a transport the frame is dropped without notice.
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

// The view always gets the session's kept balances, never a frame's own figures.
void TMessageHandler::MoneyChanged() const { View().OnMoneyChanged(FSession->Coins, FSession->Points); }

void TMessageHandler::PurgeGifts(uint32_t userId)
{
    if (!FGifts) return;
    // With a record, its entries and totals go. Without one no entry can be matched by pointer, so
    // only the totals kept under the id are dropped.
    if (const TUserRecord* user = Users().Find(userId))
        FGifts->PurgeUser(user);
    else
        FGifts->DropTotals(userId);
}
