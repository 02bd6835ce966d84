/*
 * Implements a view sink that turns each notification into a TViewCall holding its name, its
 * integer and text arguments in order, and a printable line such as ShowMessage("x", 1, 4) that
 * tests compare against. Calls are kept in arrival order, and Named and Lines filter or print
 * them. IsShakeGift, GetGiftUnit and IsMasked record the call and then answer from the test-set
 * ShakeGifts, GiftUnits and MaskedKinds. An optional AfterCall hook lets a test react to each call
 * as it is recorded.
 */
#include "tests/engine/RecordingViewSink.h"

#include <utility>

// Collects one call's arguments in order.
class TRecordingViewSink::TCall {
public:
    // The line starts as the name and an open parenthesis, which Separate relies on to tell the
    // first argument from later ones.
    explicit TCall(const char* name)
    {
        FCall.Name = name;
        FCall.Line = name;
        FCall.Line += '(';
    }
    TCall& Int(int64_t value)
    {
        Separate();
        FCall.Ints.push_back(value);
        // Integers of every width are widened to int64 so one list holds them all, and they print
        // in decimal.
        FCall.Line += std::to_string(value);
        return *this;
    }
    TCall& Text(const char* text)
    {
        Separate();
        // A null text is kept as an empty string in Texts but printed as null without quotes in
        // Line, so lines still tell the two apart.
        FCall.Texts.emplace_back(text ? text : "");
        if (text) {
            FCall.Line += '"';
            FCall.Line += text;
            FCall.Line += '"';
        } else {
            FCall.Line += "null";
        }
        return *this;
    }
    TViewCall Done()
    {
        FCall.Line += ')';
        // Done moves the call out, so each TCall serves one call only.
        return std::move(FCall);
    }

private:
    void Separate()
    {
        // A line still ending in the open parenthesis has no arguments yet; otherwise a comma goes
        // first, so Int(1).Int(4) gives Name(1, 4).
        if (FCall.Line.back() != '(')
            FCall.Line += ", ";
    }

    TViewCall FCall;
};

std::vector<TViewCall> TRecordingViewSink::Named(std::string_view name) const
{
    std::vector<TViewCall> calls;
    // Matching calls are copied in recording order, and an unknown name gives an empty vector.
    for (const TViewCall& c : FCalls) {
        if (c.Name == name)
            calls.push_back(c);
    }
    return calls;
}

std::vector<std::string> TRecordingViewSink::Lines() const
{
    std::vector<std::string> lines;
    lines.reserve(FCalls.size());
    for (const TViewCall& c : FCalls)
        lines.push_back(c.Line);
    return lines;
}

std::vector<std::string> TRecordingViewSink::Lines(std::string_view name) const
{
    std::vector<std::string> lines;
    for (const TViewCall& c : FCalls) {
        if (c.Name == name)
            lines.push_back(c.Line);
    }
    return lines;
}

void TRecordingViewSink::Record(TViewCall call)
{
    FCalls.push_back(std::move(call));
    if (AfterCall) {
        // The copy stays valid even when a nested push_back reallocates FCalls, which a reference
        // to the back element would not.
        TViewCall copy = FCalls.back();  // the callback may record more calls
        AfterCall(copy);
    }
}

int32_t TRecordingViewSink::QueryInterface(const GUID& iid, void** out)
{
    // A null out pointer fails with E_FAIL before anything is written.
    if (!out)
        return E_FAIL;
    if (iid == IID_IClientViewSink || iid == IID_IInterface) {
        *out = static_cast<IClientViewSink*>(this);
        // Each successful lookup adds a reference the caller must release.
        AddRef();
        return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
}

void TRecordingViewSink::ShowMessage(const char* html, int32_t publicPane, int32_t category)
{
    // Arguments are recorded in parameter order, so ShowMessage's Ints are publicPane then
    // category.
    Record(TCall("ShowMessage").Text(html).Int(publicPane).Int(category).Done());
}

void TRecordingViewSink::OnRoomEntered(const char* roomName, const char* second, uint32_t roomId, int32_t coins,
                                       int32_t points, int16_t role, int16_t vipLevel)
{
    // The two texts come first in Texts, and role and VIP level land in Ints after coins and
    // points.
    Record(TCall("OnRoomEntered").Text(roomName).Text(second).Int(roomId).Int(coins).Int(points).Int(role)
               .Int(vipLevel).Done());
}

void TRecordingViewSink::OnMoneyChanged(int32_t coins, int32_t points)
{
    Record(TCall("OnMoneyChanged").Int(coins).Int(points).Done());
}

void TRecordingViewSink::ShowFatalError(const char* text)
{
    Record(TCall("ShowFatalError").Text(text).Done());
}

void TRecordingViewSink::ShowRollingTip(const char* html)
{
    Record(TCall("ShowRollingTip").Text(html).Done());
}

void TRecordingViewSink::ShowRoomNote(const char* html)
{
    Record(TCall("ShowRoomNote").Text(html).Done());
}

void TRecordingViewSink::ShowHorn(const char* html)
{
    Record(TCall("ShowHorn").Text(html).Done());
}

void TRecordingViewSink::OnUserEntered(uint32_t userId, const char* name, uint16_t face, uint16_t role,
                                       uint16_t vipLevel, uint16_t weekStar, int16_t micType, uint8_t attribute,
                                       uint8_t hidden, uint8_t chatBanned, int32_t seal)
{
    // The 8-bit flags go through Int, so they are recorded and printed as numbers rather than
    // characters.
    Record(TCall("OnUserEntered").Int(userId).Text(name).Int(face).Int(role).Int(vipLevel).Int(weekStar)
               .Int(micType).Int(attribute).Int(hidden).Int(chatBanned).Int(seal).Done());
}

void TRecordingViewSink::OnUserLeft(uint32_t userId)
{
    Record(TCall("OnUserLeft").Int(userId).Done());
}

void TRecordingViewSink::OnUserMicChanged(uint32_t userId, const char* name, int32_t role, int32_t vipLevel,
                                          int32_t micType)
{
    Record(TCall("OnUserMicChanged").Int(userId).Text(name).Int(role).Int(vipLevel).Int(micType).Done());
}

void TRecordingViewSink::OnUserRoleChanged(uint32_t userId, int32_t role)
{
    Record(TCall("OnUserRoleChanged").Int(userId).Int(role).Done());
}

void TRecordingViewSink::OnUserProfileChanged(uint32_t userId, const char* name, uint16_t face)
{
    Record(TCall("OnUserProfileChanged").Int(userId).Text(name).Int(face).Done());
}

void TRecordingViewSink::ShowUserInfo(uint32_t userId, int32_t points, int32_t coins, uint32_t ip4)
{
    Record(TCall("ShowUserInfo").Int(userId).Int(points).Int(coins).Int(ip4).Done());
}

void TRecordingViewSink::OnRoomNameChanged(uint32_t roomId, const char* name)
{
    Record(TCall("OnRoomNameChanged").Int(roomId).Text(name).Done());
}

void TRecordingViewSink::OnMicOpened(uint8_t own, uint32_t userId, const char* name, uint16_t role,
                                     uint16_t vipLevel, int16_t micType, int16_t slotIndex, uint32_t mediaIp1,
                                     uint32_t mediaIp2, uint16_t mediaPort)
{
    // Addresses and port are recorded as their plain integer values.
    Record(TCall("OnMicOpened").Int(own).Int(userId).Text(name).Int(role).Int(vipLevel).Int(micType)
               .Int(slotIndex).Int(mediaIp1).Int(mediaIp2).Int(mediaPort).Done());
}

void TRecordingViewSink::OnMicClosed(int32_t userId, int32_t slotIndex)
{
    Record(TCall("OnMicClosed").Int(userId).Int(slotIndex).Done());
}

void TRecordingViewSink::OnPrivateMicDropped(uint32_t hostId, const char* hostName)
{
    Record(TCall("OnPrivateMicDropped").Int(hostId).Text(hostName).Done());
}

void TRecordingViewSink::OnConnectionLost(const char* text, int32_t reconnect)
{
    Record(TCall("OnConnectionLost").Text(text).Int(reconnect).Done());
}

void TRecordingViewSink::OnPrivateChat(uint32_t senderId, const char* senderName, int32_t privateFlag)
{
    Record(TCall("OnPrivateChat").Int(senderId).Text(senderName).Int(privateFlag).Done());
}

void TRecordingViewSink::ShowColorWord(const char* senderName, const char* targetName, const char* message,
                                       uint32_t senderId, uint32_t targetId, int32_t senderRole, int32_t senderVip,
                                       int32_t targetRole, int32_t targetVip, int32_t senderSeal, int32_t targetSeal)
{
    Record(TCall("ShowColorWord").Text(senderName).Text(targetName).Text(message).Int(senderId).Int(targetId)
               .Int(senderRole).Int(senderVip).Int(targetRole).Int(targetVip).Int(senderSeal).Int(targetSeal)
               .Done());
}

void TRecordingViewSink::OnUserChatBan(uint32_t userId, int32_t kind, uint8_t banned)
{
    Record(TCall("OnUserChatBan").Int(userId).Int(kind).Int(banned).Done());
}

void TRecordingViewSink::OnGiftStatistic(uint32_t senderId, uint32_t receiverId, const char* senderName,
                                         const char* receiverName, int32_t giftId, int16_t giftType, int32_t count,
                                         const char* giftName, int32_t coinsPaid, int32_t gain)
{
    Record(TCall("OnGiftStatistic").Int(senderId).Int(receiverId).Text(senderName).Text(receiverName).Int(giftId)
               .Int(giftType).Int(count).Text(giftName).Int(coinsPaid).Int(gain).Done());
}

void TRecordingViewSink::OnPrivateViewer(uint32_t viewerId, const char* viewerName, uint16_t viewerVip,
                                         uint16_t viewerRole, int32_t add)
{
    Record(TCall("OnPrivateViewer").Int(viewerId).Text(viewerName).Int(viewerVip).Int(viewerRole).Int(add).Done());
}

void TRecordingViewSink::OnUserSealChanged(uint32_t userId, int32_t seal)
{
    Record(TCall("OnUserSealChanged").Int(userId).Int(seal).Done());
}

void TRecordingViewSink::StartShake()
{
    // A call with no arguments prints as StartShake().
    Record(TCall("StartShake").Done());
}

bool TRecordingViewSink::IsShakeGift(int32_t giftId)
{
    Record(TCall("IsShakeGift").Int(giftId).Done());
    // The call is recorded whether or not the answer is true.
    return ShakeGifts.count(giftId) > 0;
}

const char* TRecordingViewSink::GetGiftUnit(int32_t giftId)
{
    Record(TCall("GetGiftUnit").Int(giftId).Done());
    auto unit = GiftUnits.find(giftId);
    // The unit is copied into FLastUnit so the returned pointer stays valid until the next
    // GetGiftUnit call; ids without an entry get DefaultGiftUnit.
    FLastUnit = unit != GiftUnits.end() ? unit->second : DefaultGiftUnit;
    return FLastUnit.c_str();
}

void TRecordingViewSink::RefreshUserList()
{
    Record(TCall("RefreshUserList").Done());
}

bool TRecordingViewSink::IsMasked(int32_t maskKind)
{
    Record(TCall("IsMasked").Int(maskKind).Done());
    // Only kinds listed in MaskedKinds are masked, and the call is recorded either way.
    return MaskedKinds.count(maskKind) > 0;
}
