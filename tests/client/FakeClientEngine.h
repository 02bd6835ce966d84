// An engine for the room components' tests: every operation is written down as a line
// "Name(arg,arg,...)" (texts as GBK bytes), GetSelf and GetRoom hand out records the test
// fills in.
#pragma once

#include "engine/ClientEngineInf.h"

#include <cstring>
#include <string>
#include <vector>

// Every call is appended to Calls in order, numbers through N and texts through T. GetSelf,
// GetRoom and GetRoomTexts hand out the public records themselves without being recorded, so
// whatever the test writes there is exactly what the component under test reads.
class TFakeClientEngine : public IClientEngine {
public:
    // Zeroes the three records byte by byte, so every field starts at 0 until a test sets it; this
    // relies on them being plain data.
    TFakeClientEngine()
    {
        std::memset(&Self, 0, sizeof Self);
        std::memset(&Room, 0, sizeof Room);
        std::memset(&Texts, 0, sizeof Texts);
    }

    TSessionRecord Self;
    TRoomRecord Room;
    TRoomTexts Texts;
    std::vector<std::string> Calls;

    // Refuses every interface: clears out and returns -1; AddRef and Release always return 1 and
    // count nothing, so the test alone decides how long the fake lives.
    int32_t QueryInterface(const GUID&, void** out) override
    {
        *out = nullptr;
        return -1;
    }
    uint32_t AddRef() override { return 1; }
    uint32_t Release() override { return 1; }

    // The sink pointer is ignored, so the fake never calls back into the view; only the call
    // itself is noted.
    void SetViewSink(IClientViewSink**) override { Note("SetViewSink"); }
    void AddServerAddress(uint32_t ip4) override { Note("AddServerAddress", {N(ip4)}); }
    void ClearServerAddresses() override { Note("ClearServerAddresses"); }
    void EnterRoom(uint32_t roomId, uint32_t userId, const char* roomPassword, const char* digest, uint16_t port,
                   uint8_t hidden) override
    {
        // For example EnterRoom(1001, 10001, "pw", nullptr, 5000, 0) is recorded as
        // "EnterRoom(1001,10001,pw,,5000,0)".
        Note("EnterRoom", {N(roomId), N(userId), T(roomPassword), T(digest), N(port), N(hidden)});
    }
    void LeaveRoom() override { Note("LeaveRoom"); }
    // N takes long long, so a negative mic type keeps its sign: -1 is written "-1".
    void RequestMic(int16_t micType) override { Note("RequestMic", {N(micType)}); }
    void InviteToMic(int16_t micType, uint32_t userId) override { Note("InviteToMic", {N(micType), N(userId)}); }
    void LeaveMic() override { Note("LeaveMic"); }
    void RemoveFromMic(uint32_t userId) override { Note("RemoveFromMic", {N(userId)}); }
    // The 8-bit value is written as digits, not as a character, because it passes through N.
    void SetCameraFlag(uint8_t value) override { Note("SetCameraFlag", {N(value)}); }
    void SendChat(uint32_t targetId, const char* targetName, uint8_t privateLine, uint8_t autoReply,
                  const char* message) override
    {
        Note("SendChat", {N(targetId), T(targetName), N(privateLine), N(autoReply), T(message)});
    }
    void SendGift(uint32_t receiverId, uint32_t giftId, uint32_t count, const char* message, uint8_t world) override
    {
        Note("SendGift", {N(receiverId), N(giftId), N(count), T(message), N(world)});
    }
    void SendCheque(uint32_t receiverId, int16_t kind, int16_t amount, const char* receiverName) override
    {
        Note("SendCheque", {N(receiverId), N(kind), N(amount), T(receiverName)});
    }
    const TSessionRecord* GetSelf() override { return &Self; }
    void ModifyProfile(const char* digest, const char* newName, const char* newDigest, uint16_t face) override
    {
        Note("ModifyProfile", {T(digest), T(newName), T(newDigest), N(face)});
    }
    void ExchangePoints(uint32_t amount) override { Note("ExchangePoints", {N(amount)}); }
    void ThrowDice(uint16_t kind) override { Note("ThrowDice", {N(kind)}); }
    void AddFavourite() override { Note("AddFavourite"); }
    void QueryUserInfo(uint32_t userId) override { Note("QueryUserInfo", {N(userId)}); }
    void PutSeal(uint32_t userId, int32_t seal, const char* userName) override
    {
        Note("PutSeal", {N(userId), N(seal), T(userName)});
    }
    void ClearSeal(uint32_t userId, const char* userName) override { Note("ClearSeal", {N(userId), T(userName)}); }
    void QueryUserIp(uint32_t userId) override { Note("QueryUserIp", {N(userId)}); }
    void AddTempAdmin(uint32_t userId) override { Note("AddTempAdmin", {N(userId)}); }
    void RemoveTempAdmin(uint32_t userId) override { Note("RemoveTempAdmin", {N(userId)}); }
    void AddAdmin(uint32_t userId) override { Note("AddAdmin", {N(userId)}); }
    void ManageUser(uint8_t kind, uint32_t userId) override { Note("ManageUser", {N(kind), N(userId)}); }
    void SendRoomNotice(const char* text) override { Note("SendRoomNotice", {T(text)}); }
    void SendSystemMessage(const char* text) override { Note("SendSystemMessage", {T(text)}); }
    void SendLoudspeaker(const char* text, int16_t kind) override { Note("SendLoudspeaker", {T(text), N(kind)}); }
    const TRoomRecord* GetRoom() override { return &Room; }
    const TRoomTexts* GetRoomTexts() override { return &Texts; }
    // Only the two flags are noted; the records passed in are not copied into Room or Texts, so
    // GetRoom and GetRoomTexts keep returning what the test set.
    void UpdateRoom(const TRoomRecord*, uint8_t sendSettings, const TRoomTexts*, uint8_t sendTexts) override
    {
        Note("UpdateRoom", {N(sendSettings), N(sendTexts)});
    }
    void RequestVideo(uint32_t userId) override { Note("RequestVideo", {N(userId)}); }
    void LeavePrivateView(uint32_t userId) override { Note("LeavePrivateView", {N(userId)}); }
    void DropPrivateViewer(uint32_t userId) override { Note("DropPrivateViewer", {N(userId)}); }
    void AnswerVideo(uint32_t userId, uint8_t accept) override { Note("AnswerVideo", {N(userId), N(accept)}); }
    void BanChat(uint32_t userId, uint32_t kind, uint32_t durationMs, uint8_t ban) override
    {
        Note("BanChat", {N(userId), N(kind), N(durationMs), N(ban)});
    }
    void Shutdown() override { Note("Shutdown"); }
    void ShakeWindow(uint32_t userId) override { Note("ShakeWindow", {N(userId)}); }

private:
    // Every integer parameter, unsigned 32-bit ones included, fits in long long, so each prints as
    // its value.
    static std::string N(long long value) { return std::to_string(value); }
    // A null text is recorded as empty, so null and "" look the same in Calls.
    static std::string T(const char* text) { return text ? std::string(text) : std::string(); }
    // Joins the arguments with commas and no spaces and closes with ')'; no call has "()" with
    // anything inside unless arguments were given, and texts are neither quoted nor escaped.
    void Note(const char* name, std::initializer_list<std::string> args = {})
    {
        std::string call = std::string(name) + "(";
        bool first = true;
        for (const std::string& arg : args) {
            if (!first) call += ",";
            call += arg;
            first = false;
        }
        Calls.push_back(call + ")");
    }
};
