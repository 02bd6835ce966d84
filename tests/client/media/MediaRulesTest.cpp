// The media layer's rules that need no stream: meters to event values, which device a stored
// choice means, "AVSet.ini", the profiles and the link's conversation with the relay.
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "client/media/AVSettings.h"
#include "client/media/AudioMeters.h"
#include "client/media/DeviceCatalogue.h"
#include "client/media/MediaSession.h"
#include "shared/IniFile.h"

namespace {

TEST(AudioMetersTest, PeaksOnTheSampleScale)
{
    // 0 dB is full scale, and anything louder is clamped to the same 32767.
    EXPECT_EQ(PeakToVolume(0.0), 32767u);
    EXPECT_EQ(PeakToVolume(3.0), 32767u);  // clipped input stays at full scale
    // -6.0206 dB is half the amplitude, and 32767/2 = 16383.5, so 16384 within 1 passes.
    EXPECT_NEAR(PeakToVolume(-6.0206), 16384u, 1);  // half the amplitude
    // Minus infinity, very low levels and NaN all report silence.
    EXPECT_EQ(PeakToVolume(-INFINITY), 0u);
    EXPECT_EQ(PeakToVolume(-200.0), 0u);
    EXPECT_EQ(PeakToVolume(NAN), 0u);
}

TEST(AudioMetersTest, BandsBecomeEightPairsOnAScaleOf255)
{
    // 48 bands, but only the first eight become bars; band 9 below must not show.
    std::vector<float> bands(48, -80.0f);
    bands[1] = 0.0f;
    bands[2] = -40.0f;
    bands[9] = 0.0f;  // above the eight bars shown
    const TSpectrumData d = BandsToSpectrum(bands);
    // Each bar sits at an even index: band 0 at -80 dB gives 0, band 1 at 0 dB gives 255 at index
    // 2, and band 2 at -40 dB gives 128 at index 4.
    EXPECT_EQ(d[0], 0);
    EXPECT_EQ(d[2], 255);
    EXPECT_EQ(d[4], 128);
    // The odd index of each pair stays 0 for these inputs.
    for (int i = 1; i < 16; i += 2) EXPECT_EQ(d[i], 0);
    // DominantBar gives the bar number, 1, not the array index 2.
    EXPECT_EQ(DominantBar(d), 1);

    // When every bar is 0 there is no dominant bar, and the result is -1.
    EXPECT_EQ(DominantBar(BandsToSpectrum(std::vector<float>(48, -100.0f))), -1);  // silence: all zero
    // With only two bands, bars that have no band read 0.
    const TSpectrumData few = BandsToSpectrum(std::vector<float>{0.0f, 0.0f});
    EXPECT_EQ(few[0], 255);
    EXPECT_EQ(few[4], 0);
}

TEST(DevicePickTest, StoredChoicesAmongThePresentDevices)
{
    const std::vector<std::string> two{"cam-a", "cam-b"};
    struct TCase {
        const char* What;
        TDeviceKind Kind;
        TDeviceChoice Choice;
        std::vector<std::string> Ids;
        decltype(TDevicePick::What) Expected;
        int Position;
    };
    // Each case reads stored (flag, position, id), the devices present and the kind, then gives
    // the expected pick and position (-1 when no position is picked).
    const TCase cases[] = {
        {"nothing stored: first camera", TDeviceKind::Camera, {}, two, TDevicePick::Device, 0},
        {"nothing stored, no camera", TDeviceKind::Camera, {}, {}, TDevicePick::Disabled, -1},
        {"nothing stored: default microphone", TDeviceKind::Microphone, {}, two, TDevicePick::Default, -1},
        {"-1 is none", TDeviceKind::Microphone, {true, -1, "cam-a"}, two, TDevicePick::Disabled, -1},
        {"position", TDeviceKind::Camera, {true, 1, ""}, two, TDevicePick::Device, 1},
        {"the id wins over a moved position", TDeviceKind::Camera, {true, 0, "cam-b"}, two, TDevicePick::Device, 1},
        {"an absent id falls back to the position", TDeviceKind::Camera, {true, 1, "gone"}, two, TDevicePick::Device, 1},
        {"the count is the disable entry", TDeviceKind::Camera, {true, 2, ""}, two, TDevicePick::Disabled, -1},
        {"a sound position past the end is the default", TDeviceKind::Speaker, {true, 5, ""}, two,
         TDevicePick::Default, -1},
    };
    for (const TCase& c : cases) {
        // The pick depends only on these three inputs, so no device has to exist.
        const TDevicePick p = PickDevice(c.Ids, c.Choice, c.Kind);
        EXPECT_EQ(p.What, c.Expected) << c.What;
        EXPECT_EQ(p.Position, c.Position) << c.What;
    }
}

TEST(AVSettingsTest, DevicesAndProfileInAVSetIni)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("AVSet.ini"));
    TAVSettings settings(path);
    EXPECT_FALSE(settings.Device(TDeviceKind::Camera).Stored);
    EXPECT_EQ(settings.Profile(), TMediaProfileKind::Speech);

    // SetDevice and SetProfile report whether the write worked, so a failed write stops the test.
    ASSERT_TRUE(settings.SetDevice(TDeviceKind::Camera, {true, 1, "/dev/video2"}));
    ASSERT_TRUE(settings.SetDevice(TDeviceKind::Microphone, {true, -1, ""}));
    ASSERT_TRUE(settings.SetProfile(TMediaProfileKind::Singing));

    const TIniFile ini(path);
    EXPECT_EQ(ini.ReadInteger("AVSet", "VideoDrvIndex", 99), 1);
    EXPECT_EQ(ini.ReadString("AVSet", "VideoDrvId", ""), "/dev/video2");
    EXPECT_EQ(ini.ReadInteger("AVSet", "AudioInDrvIndex", 99), -1);
    // An empty id is not written as an empty key; the key is left out.
    EXPECT_FALSE(ini.ValueExists("AVSet", "AudioInDrvId"));

    // A second TAVSettings reads the file anew, proving the values were written to disk rather
    // than kept in memory.
    const TDeviceChoice camera = TAVSettings(path).Device(TDeviceKind::Camera);
    EXPECT_TRUE(camera.Stored);
    EXPECT_EQ(camera.Index, 1);
    EXPECT_EQ(camera.Id, "/dev/video2");
    EXPECT_EQ(TAVSettings(path).Profile(), TMediaProfileKind::Singing);

    // A position written by the wizards without an id, and an unknown profile name.
    TIniFile(path).WriteString("AVSet", "Profile", "opera");
    TIniFile(path).DeleteKey("AVSet", "VideoDrvId");
    // An unknown profile name falls back to Speech.
    EXPECT_EQ(TAVSettings(path).Profile(), TMediaProfileKind::Speech);
    // A position without an id reads back with an empty id.
    EXPECT_TRUE(TAVSettings(path).Device(TDeviceKind::Camera).Id.empty());
}

TEST(MediaProfileTest, SpeechProcessesTheVoiceAndSingingLeavesItAlone)
{
    const TMediaProfile speech = TMediaProfile::For(TMediaProfileKind::Speech);
    EXPECT_TRUE(speech.EchoCancel && speech.NoiseSuppression && speech.GainControl);
    EXPECT_EQ(speech.FrameMs, 20);
    EXPECT_EQ(speech.JitterMs, 40);
    const TMediaProfile singing = TMediaProfile::For(TMediaProfileKind::Singing);
    EXPECT_FALSE(singing.EchoCancel || singing.NoiseSuppression || singing.GainControl);
    EXPECT_EQ(singing.FrameMs, 10);
    EXPECT_EQ(singing.JitterMs, 20);
    // Singing also gets a fixed Opus bitrate; Speech's is not checked here.
    EXPECT_EQ(singing.OpusBitrate, 96000);
}

class MediaSessionTest : public ::testing::Test {
protected:
    const std::string Key = "0123456789abcdef0123456789ABCDEF";
    // Room 1001, own id 10001, token 0xBEEF and stream owner 10003, the values the JOIN test
    // checks field by field.
    TMediaIdentity Identity{1001, 10001, 0xBEEF, Key, 10003};

    // Builds a relay reply that copies role, owner and nonce from the JOIN it answers, as the test
    // relay does; Reason matters only for a Nak.
    static std::vector<uint8_t> Answer(TMediaControlType type, const TMediaJoin& join,
                                       TMediaNakReason reason = TMediaNakReason::Ended)
    {
        TMediaSignal s;
        s.Type = type;
        s.Role = join.Role;
        s.StreamOwnerId = join.StreamOwnerId;
        s.Nonce = join.Nonce;
        s.Reason = reason;
        return TMediaControl::EncodeSignal(s);
    }
};

TEST_F(MediaSessionTest, JoinCarriesTheSessionAndAValidMac)
{
    TMediaSession session(Identity, TMediaRole::Receive);
    // The time given to Join is carried in the JOIN's Time field.
    const auto join = TMediaControl::DecodeJoin(session.Join(1'700'000'000));
    ASSERT_TRUE(join);
    EXPECT_EQ(join->Role, TMediaRole::Receive);
    EXPECT_EQ(join->RoomId, 1001u);
    EXPECT_EQ(join->OwnId, 10001u);
    EXPECT_EQ(join->StreamOwnerId, 10003u);
    EXPECT_EQ(join->SessionToken, 0xBEEFu);
    EXPECT_EQ(join->Time, 1'700'000'000);
    EXPECT_TRUE(TMediaControl::VerifyJoin(*join, Key));
    // The MAC depends on the key, so a different 32-character key fails to verify it.
    EXPECT_FALSE(TMediaControl::VerifyJoin(*join, "another key of thirty-two chars!"));
}

TEST_F(MediaSessionTest, AckThenKeepAliveNakThenJoinAgain)
{
    TMediaSession session(Identity, TMediaRole::Send);
    const auto first = *TMediaControl::DecodeJoin(session.Join(100));
    EXPECT_EQ(session.State(), TMediaSession::TState::Joining);
    // Unanswered: the timer joins again with a new nonce.
    const auto second = *TMediaControl::DecodeJoin(session.Tick(105));
    EXPECT_NE(first.Nonce, second.Nonce);
    // An answer to the older JOIN is stale.
    EXPECT_FALSE(session.Receive(Answer(TMediaControlType::Ack, first)));
    EXPECT_EQ(session.State(), TMediaSession::TState::Joining);

    EXPECT_TRUE(session.Receive(Answer(TMediaControlType::Ack, second)));
    EXPECT_EQ(session.State(), TMediaSession::TState::Joined);
    // Once Joined, Tick sends a KeepAlive carrying the nonce of the acknowledged JOIN.
    const auto keepAlive = TMediaControl::DecodeSignal(session.Tick(110));
    ASSERT_TRUE(keepAlive);
    EXPECT_EQ(keepAlive->Type, TMediaControlType::KeepAlive);
    EXPECT_EQ(keepAlive->Nonce, second.Nonce);

    // The relay drops the binding: refused with the reason, and the next tick joins again.
    EXPECT_TRUE(session.Receive(Answer(TMediaControlType::Nak, second, TMediaNakReason::Ended)));
    EXPECT_EQ(session.State(), TMediaSession::TState::Refused);
    EXPECT_EQ(session.Refusal(), TMediaNakReason::Ended);
    // Even after a refusal, the next Tick sends a fresh JOIN.
    EXPECT_TRUE(TMediaControl::DecodeJoin(session.Tick(115)));

    const auto leave = TMediaControl::DecodeSignal(session.Leave());
    ASSERT_TRUE(leave);
    EXPECT_EQ(leave->Type, TMediaControlType::Leave);
    // The Leave names the stream the session was bound to.
    EXPECT_EQ(leave->StreamOwnerId, 10003u);

    // Garbage changes nothing.
    EXPECT_FALSE(session.Receive(std::vector<uint8_t>{'S', 'V', 'M', '1', 2}));
}

}  // namespace
