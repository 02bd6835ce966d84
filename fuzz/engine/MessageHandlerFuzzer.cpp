// Feeds arbitrary frames to a signed-in message handler, the way the transport
// delivers them: each in a heap buffer of exactly its length, one after the
// other. The view sink reads every text it is given to its NUL, and after each
// frame one gift display step reads the queued members' records, so a missing
// terminator, a read past a frame or a record freed while still queued shows
// up under the sanitizers.
//
// Input: one byte of view answers (bits 0-5: mask kinds 4-9, bit 6: every gift
// shakes, bit 7: no unit words), then frames, each a 16-bit little-endian
// length and that many bytes; a length past the end takes what is left.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "protocol/ChatData.h"
#include "engine/NullViewSink.h"
#include "engine/GiftManager.h"
#include "engine/MessageHandler.h"
#include "protocol/ServerFrames.h"
#include "engine/SoundPlayer.h"
#include "protocol/TamriskInf.h"
#include "engine/UserManager.h"
#include "shared/ProgramFolder.h"

namespace {

volatile std::size_t Total;

void Read(const char* text)
{
    if (!text) std::abort();  // the handler never passes a nil text
    Total = Total + std::strlen(text);
}

class TReadingSink final : public TNullViewSink {
public:
    explicit TReadingSink(uint8_t answers) : FAnswers(answers) {}

    void ShowMessage(const char* html, int32_t, int32_t) override { Read(html); }
    void OnRoomEntered(const char* name, const char* second, uint32_t, int32_t, int32_t, int16_t, int16_t) override
    {
        Read(name);
        Read(second);
    }
    void ShowFatalError(const char* text) override { Read(text); }
    void ShowRollingTip(const char* html) override { Read(html); }
    void ShowRoomNote(const char* html) override { Read(html); }
    void ShowHorn(const char* html) override { Read(html); }
    void OnUserEntered(uint32_t, const char* name, uint16_t, uint16_t, uint16_t, uint16_t, int16_t, uint8_t, uint8_t,
                       uint8_t, int32_t) override
    {
        Read(name);
    }
    void OnUserMicChanged(uint32_t, const char* name, int32_t, int32_t, int32_t) override { Read(name); }
    void OnUserProfileChanged(uint32_t, const char* name, uint16_t) override { Read(name); }
    void OnRoomNameChanged(uint32_t, const char* name) override { Read(name); }
    void OnMicOpened(uint8_t, uint32_t, const char* name, uint16_t, uint16_t, int16_t, int16_t, uint32_t, uint32_t,
                     uint16_t) override
    {
        Read(name);
    }
    void OnPrivateMicDropped(uint32_t, const char* name) override { Read(name); }
    void OnConnectionLost(const char* text, int32_t) override { Read(text); }
    void OnPrivateChat(uint32_t, const char* name, int32_t) override { Read(name); }
    void ShowColorWord(const char* sender, const char* target, const char* message, uint32_t, uint32_t, int32_t,
                       int32_t, int32_t, int32_t, int32_t, int32_t) override
    {
        Read(sender);
        Read(target);
        Read(message);
    }
    void OnGiftStatistic(uint32_t, uint32_t, const char* sender, const char* receiver, int32_t, int16_t, int32_t,
                         const char* gift, int32_t, int32_t) override
    {
        Read(sender);
        Read(receiver);
        Read(gift);
    }
    void OnPrivateViewer(uint32_t, const char* name, uint16_t, uint16_t, int32_t) override { Read(name); }
    bool IsShakeGift(int32_t) override { return FAnswers & 0x40; }
    const char* GetGiftUnit(int32_t) override { return FAnswers & 0x80 ? nullptr : "unit"; }
    bool IsMasked(int32_t kind) override { return kind >= 4 && kind <= 9 && (FAnswers >> (kind - 4)) & 1; }

private:
    uint8_t FAnswers;
};

// Keeps the frames the handler sends only as long as a real transport would.
class TDiscardingTransport final : public ITamrisk {
public:
    int32_t QueryInterface(const GUID&, void** out) override
    {
        *out = nullptr;
        return E_NOINTERFACE;
    }
    uint32_t AddRef() override { return 1; }
    uint32_t Release() override { return 1; }
    int32_t SetSink(IInterface*) override { return S_OK; }
    int32_t GetState(int32_t* state) override
    {
        *state = TAMRISK_STATE_CONNECTED;
        return S_OK;
    }
    int32_t GetOption(int32_t, int32_t*) override { return E_NOTIMPL; }
    int32_t SetOption(int32_t, int32_t) override { return E_NOTIMPL; }
    int32_t GetLocalAddress(char*, int32_t, uint16_t*) override { return E_NOTIMPL; }
    int32_t GetRemoteAddress(char*, int32_t, uint16_t*) override { return E_NOTIMPL; }
    int32_t Connect(const char*, uint16_t) override { return S_OK; }
    int32_t GetPendingBytes(int32_t* bytes) override
    {
        *bytes = 0;
        return S_OK;
    }
    int32_t Send(const void* data, int32_t len) override
    {
        if (!data || len <= 0) std::abort();
        const auto copy = std::make_unique<uint8_t[]>(static_cast<std::size_t>(len));
        std::memcpy(copy.get(), data, static_cast<std::size_t>(len));
        return S_OK;
    }
    int32_t Close(int32_t) override { return S_OK; }
};

class TSilentPlayer final : public ISoundPlayer {
public:
    void Play(const std::string& path) override { Total = Total + path.size(); }
};

// A program folder with one gift sound, where the daily log cannot be
// written (its folder name is taken by a file), so fuzzing leaves no logs.
const QTemporaryDir& Folder()
{
    static QTemporaryDir dir;
    static const bool ready = [] {
        QDir(dir.path()).mkpath(QStringLiteral("sound"));
        QFile sound(dir.path() + QStringLiteral("/sound/7.wav"));
        QFile log(dir.path() + QStringLiteral("/Log"));
        const bool ok = sound.open(QIODevice::WriteOnly) && log.open(QIODevice::WriteOnly);
        SetProgramFolder(dir.path());
        return ok;
    }();
    if (!ready) std::abort();
    return dir;
}

TUserRecord Member(uint32_t id, uint16_t role, uint16_t vip)
{
    TUserRecord u{};
    u.UserId = id;
    u.Name.Assign("member" + std::to_string(id));
    u.MicType = -1;
    u.Role = role;
    u.VipLevel = vip;
    u.Seal = -1;
    return u;
}

void Deliver(TMessageHandler& handler, const uint8_t* data, std::size_t len)
{
    // Exactly the frame's bytes, as the transport hands them over.
    const auto frame = std::make_unique<uint8_t[]>(len ? len : 1);
    if (len) std::memcpy(frame.get(), data, len);
    handler.HandleFrame(frame.get(), static_cast<int32_t>(len));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    Folder();
    if (size < 1) return 0;

    TComPtr<TUserManager> users(new TUserManager);
    IUserManager* usersVar = users.Get();
    TSessionRecord session{};
    TRoomRecord room{};
    TRoomTexts texts{};
    TGiftManager gifts;
    TReadingSink sink(data[0]);
    IClientViewSink* sinkVar = &sink;
    TDiscardingTransport transport;
    ITamrisk* transportVar = &transport;
    TSilentPlayer player;

    TMessageHandler handler(&usersVar, &session, &room, &texts);
    handler.SetTransport(&transportVar);
    handler.SetGiftManager(&gifts);
    handler.SetViewSink(&sinkVar);
    handler.SetSoundPlayer(&player);

    // Signed in as member 10 of room 500, owned by member 1, with a few members present.
    TRoomRecord entered{};
    entered.RoomId = 500;
    entered.RoomName.Assign("room");
    entered.OwnerId = 1;
    entered.ShowEntrances = 1;
    TSessionRecord own{};
    own.UserId = 10;
    own.Name.Assign("me");
    own.Coins = 1000;
    own.MicType = 2;
    own.MicIndex = -1;
    TFrameBytes reply = BuildEnterRoomReply(77, "", entered, own);
    Deliver(handler, reply.data(), reply.size());
    const TUserRecord present[] = {Member(1, 50, 0), Member(10, 0, 1030), Member(20, 255, 2025), Member(21, 0, 0)};
    TFrameBytes list = BuildRoomUserList(present);
    Deliver(handler, list.data(), list.size());
    if (session.UserId != 10) std::abort();

    std::size_t at = 1;
    while (at < size) {
        std::size_t len = 0;
        if (size - at >= 2) {
            len = static_cast<std::size_t>(data[at]) | static_cast<std::size_t>(data[at + 1]) << 8;
            at += 2;
        } else {
            len = 1;
        }
        if (len > size - at) len = size - at;
        Deliver(handler, data + at, len);
        at += len;

        // One step of the gift display reads both queued records.
        const TGiftDisplay shown = gifts.Next();
        if (shown.GiftId != -1) Total = Total + shown.Sender->Name.View().size() + shown.Receiver->Name.View().size();
    }
    return 0;
}
