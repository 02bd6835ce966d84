/*
 * Turns each engine callback into one TfrmRoom reaction, and runs every reaction inside Guarded so
 * that no C++ exception unwinds back into the engine. Engine texts arrive as nullable char
 * pointers and become non-owning views through Text. Integer flags become bools by comparing with
 * zero, except the own-mic flag, which is compared with 1. Two members carry state between calls.
 * FLastLineToSelf keeps the last private line to the member for the OnPrivateChat that follows.
 * FGiftUnit owns the buffer whose c_str GetGiftUnit hands out. Lookups that answer the engine fall
 * back to a default when they throw.
 */
#include "client/room/RoomViewSink.h"

#include <exception>
#include <string_view>

#include "client/gifts/GiftInfoManager.h"
#include "client/context/Quenry.h"
#include "client/desktop/WhisperReminder.h"
#include "client/room/RoomForm.h"
#include "shared/APIUtils.h"
#include "shared/GbkText.h"

namespace {

// A null pointer gives an empty view instead of building a view from nullptr. The view does not
// copy, so it lives no longer than the engine's buffer.
std::string_view Text(const char* text)
{
    return text ? std::string_view(text) : std::string_view();
}

// Runs a reaction; an error is logged and goes no further than this call.
template <typename F>
void Guarded(const char* operation, F&& reaction)
{
    // The catch-all also stops exceptions that are not std::exception. The log line names the
    // operation, for example "Room view ShowHorn Error. " followed by what().
    try {
        reaction();
    } catch (const std::exception& e) {
        WriteLog(std::string("Room view ") + operation + " Error. " + e.what());
    } catch (...) {
        WriteLog(std::string("Room view ") + operation + " Error.");
    }
}

}  // namespace

int32_t TRoomViewSink::QueryInterface(const GUID& iid, void** out)
{
    // A null out pointer is refused before anything is written. An unknown id sets *out to nullptr
    // along with E_NOINTERFACE.
    if (!out) return E_NOINTERFACE;
    if (iid == IID_IClientViewSink || iid == IID_IInterface) {
        *out = static_cast<IClientViewSink*>(this);
        return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
}

void TRoomViewSink::ShowMessage(const char* html, int32_t publicPane, int32_t category)
{
    Guarded("ShowMessage", [&] { FRoom.ShowChatHtml(Text(html), publicPane, category); });
    // A line to the member comes just before its OnPrivateChat.
    if (publicPane == ViewPanePrivate && category == ViewCategoryToSelf) FLastLineToSelf = Text(html);
}

void TRoomViewSink::OnRoomEntered(const char* roomName, const char*, uint32_t roomId, int32_t coins, int32_t points,
                                  int16_t role, int16_t vipLevel)
{
    // The engine's second text parameter is unnamed and never used.
    Guarded("OnRoomEntered", [&] { FRoom.RoomEntered(Text(roomName), roomId, coins, points, role, vipLevel); });
}

void TRoomViewSink::OnMoneyChanged(int32_t coins, int32_t points)
{
    Guarded("OnMoneyChanged", [&] { FRoom.MoneyChanged(coins, points); });
}

void TRoomViewSink::ShowFatalError(const char* text)
{
    Guarded("ShowFatalError", [&] { FRoom.FatalError(Text(text)); });
}

void TRoomViewSink::ShowRollingTip(const char* html)
{
    Guarded("ShowRollingTip", [&] { FRoom.ShowRollingTip(Text(html)); });
}

void TRoomViewSink::ShowRoomNote(const char* html)
{
    Guarded("ShowRoomNote", [&] { FRoom.RoomNote(Text(html)); });
}

void TRoomViewSink::ShowHorn(const char* html)
{
    Guarded("ShowHorn", [&] { FRoom.Horn(Text(html)); });
}

void TRoomViewSink::OnUserEntered(uint32_t userId, const char* name, uint16_t face, uint16_t role, uint16_t vipLevel,
                                  uint16_t weekStar, int16_t micType, uint8_t attribute, uint8_t hidden,
                                  uint8_t chatBanned, int32_t seal)
{
    Guarded("OnUserEntered", [&] {
        FRoom.UserEntered(userId, Text(name), face, role, vipLevel, weekStar, micType, attribute != 0, hidden != 0,
                          chatBanned != 0, seal);
    });
}

void TRoomViewSink::OnUserLeft(uint32_t userId)
{
    Guarded("OnUserLeft", [&] { FRoom.UserLeft(userId); });
}

void TRoomViewSink::OnUserMicChanged(uint32_t userId, const char*, int32_t, int32_t, int32_t micType)
{
    // Only micType reaches the window; the name, role and VIP arguments are dropped.
    Guarded("OnUserMicChanged", [&] { FRoom.UserMicChanged(userId, micType); });
}

void TRoomViewSink::OnUserRoleChanged(uint32_t userId, int32_t role)
{
    Guarded("OnUserRoleChanged", [&] { FRoom.UserRoleChanged(userId, role); });
}

void TRoomViewSink::OnUserProfileChanged(uint32_t userId, const char* name, uint16_t face)
{
    Guarded("OnUserProfileChanged", [&] { FRoom.UserProfileChanged(userId, Text(name), face); });
}

void TRoomViewSink::ShowUserInfo(uint32_t userId, int32_t points, int32_t coins, uint32_t ip4)
{
    Guarded("ShowUserInfo", [&] { FRoom.ShowUserInfo(userId, points, coins, ip4); });
}


void TRoomViewSink::OnRoomNameChanged(uint32_t roomId, const char* name)
{
    Guarded("OnRoomNameChanged", [&] { FRoom.RoomNameChanged(roomId, Text(name)); });
}

void TRoomViewSink::OnMicOpened(uint8_t own, uint32_t userId, const char* name, uint16_t role, uint16_t vipLevel,
                                int16_t micType, int16_t slot, uint32_t address1, uint32_t address2, uint16_t port)
{
    Guarded("OnMicOpened", [&] {
        // own must be exactly 1 to mean the member's own mic, unlike the other flags, which count
        // any non-zero value.
        FRoom.MicOpened(own == 1, userId, Text(name), role, vipLevel, micType, slot, address1, address2, port);
    });
}

void TRoomViewSink::OnMicClosed(int32_t userId, int32_t slot)
{
    Guarded("OnMicClosed", [&] { FRoom.MicClosed(userId, slot); });
}

void TRoomViewSink::OnPrivateMicDropped(uint32_t hostId, const char* hostName)
{
    Guarded("OnPrivateMicDropped", [&] { FRoom.PrivateMicDropped(hostId, Text(hostName)); });
}

void TRoomViewSink::OnConnectionLost(const char* text, int32_t reconnect)
{
    Guarded("OnConnectionLost", [&] { FRoom.ConnectionLost(Text(text), reconnect != 0); });
}

void TRoomViewSink::OnPrivateChat(uint32_t senderId, const char* senderName, int32_t privateFlag)
{
    Guarded("OnPrivateChat", [&] { FRoom.PrivateChat(senderId, Text(senderName)); });
    // The reminder is guarded apart from the room reaction, so a failing window reaction does not
    // stop it. Both texts are GBK and go through FromGbk first.
    if (privateFlag != 0)
        Guarded("OnPrivateChat", [&] {
            WhisperReminder().Remind(&FRoom, FromGbk(Text(senderName)), FromGbk(FLastLineToSelf));
        });
}

void TRoomViewSink::ShowColorWord(const char* senderName, const char* targetName, const char* message,
                                  uint32_t senderId, uint32_t targetId, int32_t senderRole, int32_t senderVip,
                                  int32_t targetRole, int32_t targetVip, int32_t senderSeal, int32_t targetSeal)
{
    Guarded("ShowColorWord", [&] {
        FRoom.ColorWord(Text(senderName), Text(targetName), Text(message), senderId, targetId, senderRole, senderVip,
                        targetRole, targetVip, senderSeal, targetSeal);
    });
}

void TRoomViewSink::OnUserChatBan(uint32_t userId, int32_t, uint8_t banned)
{
    Guarded("OnUserChatBan", [&] { FRoom.UserChatBan(userId, banned != 0); });
}

void TRoomViewSink::OnGiftStatistic(uint32_t senderId, uint32_t receiverId, const char* senderName,
                                    const char* receiverName, int32_t giftId, int16_t giftType, int32_t count,
                                    const char* giftName, int32_t coinsPaid, int32_t gain)
{
    Guarded("OnGiftStatistic", [&] {
        FRoom.GiftReport(senderId, receiverId, Text(senderName), Text(receiverName), giftId, giftType, count,
                         Text(giftName), coinsPaid, gain);
    });
}

void TRoomViewSink::OnPrivateViewer(uint32_t userId, const char* name, uint16_t vipLevel, uint16_t role, int32_t added)
{
    Guarded("OnPrivateViewer", [&] { FRoom.PrivateViewer(userId, Text(name), vipLevel, role, added != 0); });
}

void TRoomViewSink::OnUserSealChanged(uint32_t userId, int32_t seal)
{
    Guarded("OnUserSealChanged", [&] { FRoom.UserSealChanged(userId, seal); });
}

void TRoomViewSink::StartShake()
{
    Guarded("StartShake", [&] { FRoom.StartShake(); });
}

bool TRoomViewSink::IsShakeGift(int32_t giftId)
{
    // When the catalogue lookup throws, shake stays false, so an error never makes a gift shake.
    bool shake = false;
    Guarded("IsShakeGift", [&] { shake = ::IsShakeGift(FRoom.FQuenry.GiftCatalogue, FRoom.FQuenry.WorldGiftCatalogue, giftId); });
    return shake;
}

const char* TRoomViewSink::GetGiftUnit(int32_t giftId)
{
    static const std::string general = Utf8ToGbk("个");
    // The general unit is stored before the lookup, so a lookup that throws still returns it. The
    // static string is converted to GBK only once.
    FGiftUnit = general;
    Guarded("GetGiftUnit", [&] {
        FGiftUnit = ::GetGiftUnit(FRoom.FQuenry.GiftCatalogue, FRoom.FQuenry.WorldGiftCatalogue, giftId);
    });
    return FGiftUnit.c_str();
}

void TRoomViewSink::RefreshUserList()
{
    Guarded("RefreshUserList", [&] { FRoom.RevertCastleRoles(); });
}

bool TRoomViewSink::IsMasked(int32_t maskKind)
{
    bool masked = false;
    // When the check throws, the kind is reported as not masked.
    Guarded("IsMasked", [&] { masked = FRoom.IsMaskedOff(maskKind); });
    return masked;
}
