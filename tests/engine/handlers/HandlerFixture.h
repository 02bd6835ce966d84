// A signed-in message handler wired as the engine wires it: a real user list
// and gift queue, the fake transport, the recording view sink, a sound player
// that records what it plays, fixed clocks and a temporary program folder.
#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <cstring>
#include <ctime>

#include <string>
#include <string_view>
#include <vector>

#include "protocol/ChatData.h"
#include "protocol/FrameWriter.h"
#include "engine/GiftManager.h"
#include "engine/MessageHandler.h"
#include "protocol/ServerFrames.h"
#include "engine/SoundPlayer.h"
#include "engine/UserManager.h"
#include "shared/APIUtils.h"
#include "shared/DateTimeText.h"
#include "shared/FormatInfo.h"
#include "shared/GbkText.h"
#include "shared/TickClock.h"
#include "tests/engine/FakeTransport.h"
#include "tests/engine/RecordingViewSink.h"
#include "tests/shared/TempProgramFolder.h"

class TFakeSoundPlayer final : public ISoundPlayer {
public:
    std::vector<std::string> Played;
    void Play(const std::string& path) override { Played.push_back(path); }
};

// Member ids used throughout: the own user, the room owner and other members.
constexpr uint32_t OwnId = 10;
constexpr uint32_t OwnerId = 1;
constexpr uint32_t RoomId = 500;

inline std::string G(std::string_view utf8) { return Utf8ToGbk(utf8); }
// A status text as the handlers show it.
inline std::string Sys(std::string_view utf8) { return FormatSystemMessage(Utf8ToGbk(utf8)); }

inline TUserRecord MakeUser(uint32_t id, std::string_view name, uint16_t role = 0, uint16_t vip = 0)
{
    TUserRecord u{};
    u.UserId = id;
    u.Name.Assign(name);
    u.Face = static_cast<uint16_t>(id % 100);
    u.MicType = -1;
    u.Role = role;
    u.VipLevel = vip;
    u.Seal = -1;
    return u;
}

class THandlerTest : public ::testing::Test {
protected:
    THandlerTest()
    {
        SetDateTimeSource(&FixedNow);
        SetLogClock(&FixedLogTime);
        TransportVar = Transport.Get();
        Handler.SetTransport(&TransportVar);
        Handler.SetGiftManager(&Gifts);
        Handler.SetViewSink(&SinkVar);
        Handler.SetSoundPlayer(&Sound);
    }
    ~THandlerTest() override
    {
        SetDateTimeSource(nullptr);
        SetLogClock(nullptr);
    }

    // Signs the own user in to a room whose entrances are shown, then forgets
    // what the sign-in reported.
    void SignIn(int16_t ownRole = 0, int16_t ownVip = 0)
    {
        TRoomRecord room{};
        room.RoomId = RoomId;
        room.RoomName.Assign("Hall");
        room.OwnerId = OwnerId;
        room.ShowEntrances = 1;
        TSessionRecord session{};
        session.UserId = OwnId;
        session.Name.Assign("Me");
        session.Coins = 1000;
        session.Points = 50;
        session.Role = ownRole;
        session.VipLevel = ownVip;
        session.MicType = -1;
        session.MicIndex = -1;
        Feed(BuildEnterRoomReply(77, "", room, session));
        ASSERT_EQ(Session.UserId, OwnId);
        Sink.Clear();
        Transport->Sent.clear();
    }

    void Feed(TFrameBytes frame) { Handler.HandleFrame(frame.data(), static_cast<int32_t>(frame.size())); }
    template <class T>
    void Feed(const TFrameWriter<T>& w)
    {
        Feed(w.Bytes());
    }

    TUserRecord* AddUser(const TUserRecord& u) { return Users->Add(&u); }
    TUserRecord* AddUser(uint32_t id, std::string_view name, uint16_t role = 0, uint16_t vip = 0)
    {
        return AddUser(MakeUser(id, name, role, vip));
    }

    // The recorded calls without the three questions (unit word, shake, mask).
    std::vector<std::string> Reports() const
    {
        std::vector<std::string> out;
        for (const TViewCall& c : Sink.Calls())
            if (c.Name != "GetGiftUnit" && c.Name != "IsMasked" && c.Name != "IsShakeGift") out.push_back(c.Line);
        return out;
    }
    static std::string ShowLine(const std::string& html, int pane, int category)
    {
        return "ShowMessage(\"" + html + "\", " + std::to_string(pane) + ", " + std::to_string(category) + ")";
    }

    // Every line the handler wrote to the daily log.
    std::string Log() const { return Folder.Read("Log/3-7.log"); }

    // 2024-03-07 12:34:56
    static TDateTime FixedNow() { return EncodeDateTime(2024, 3, 7, 12, 34, 56); }
    static std::time_t FixedLogTime()
    {
        std::tm tm{};
        tm.tm_year = 124;
        tm.tm_mon = 2;
        tm.tm_mday = 7;
        tm.tm_hour = 12;
        tm.tm_isdst = -1;
        return std::mktime(&tm);
    }

    TTempProgramFolder Folder;
    TFakeClock Clock{5000};
    TComPtr<TUserManager> UserList{new TUserManager};
    IUserManager* Users = UserList.Get();
    TSessionRecord Session{};
    TRoomRecord Room{};
    TRoomTexts Texts{};
    TComPtr<TFakeTransport> Transport{new TFakeTransport};
    ITamrisk* TransportVar = nullptr;
    TRecordingViewSink Sink;
    IClientViewSink* SinkVar = &Sink;
    TGiftManager Gifts;
    TFakeSoundPlayer Sound;
    TMessageHandler Handler{&Users, &Session, &Room, &Texts};
};
