// The mixer's mapping on fake backends: volume targets, mutes, boost and modes reach the
// right control of the right backend and our capture; what no backend has does nothing.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTemporaryDir>

#include "client/avsettings/AudioSet.h"
#include "client/media/AVSettings.h"
#include "tests/client/avsettings/FakeMixer.h"
#include "tests/client/GuiTestSupport.h"

namespace {

using C = TMixerControl;

// The ten controls these tests hand to a fake backend; given to the first (server) backend, they
// leave nothing for the card behind it to own.
const std::set<TMixerControl> AllControls = {C::MasterVolume, C::MasterMute, C::MicVolume, C::MicMute,
                                             C::MonitorVolume, C::MonitorMute, C::MicPlaybackVolume,
                                             C::MicPlaybackMute, C::PcmVolume, C::MicBoost};

// Two fake backends in a fixed order, the server first and the card second, both owned by the set,
// with raw pointers kept so tests can read what each was asked; Capture is declared before Set, so
// the set is destroyed first and never outlives the capture it was given.
struct TRig {
    explicit TRig(std::set<TMixerControl> server, std::set<TMixerControl> card = {})
    {
        auto s = std::make_unique<TFakeMixer>(std::move(server));
        auto c = std::make_unique<TFakeMixer>(std::move(card));
        // The pointers are taken before the moves below, which leave s and c empty.
        Server = s.get();
        Card = c.get();
        std::vector<std::unique_ptr<IMixerBackend>> backends;
        backends.push_back(std::move(s));
        backends.push_back(std::move(c));
        // The order pushed is the order the set consults: TheFirstBackendWithAControlOwnsIt
        // expects the server, pushed first, to win any control both have.
        Set = std::make_unique<TAudioSet>(std::move(backends), &Capture);
    }
    TFakeCapture Capture;
    TFakeMixer* Server;
    TFakeMixer* Card;
    std::unique_ptr<TAudioSet> Set;
};

}  // namespace

TEST(AudioSetTest, EachVolumeTargetSetsAndReadsItsControl)
{
    // The volume targets as numbers: 0 master, 1 microphone, 2 microphone in the speakers, 3 wave
    // output, 4 monitor.
    const struct {
        int Target;
        TMixerControl Control;
    } cases[] = {{0, C::MasterVolume}, {1, C::MicVolume}, {2, C::MicPlaybackVolume}, {3, C::PcmVolume}, {4, C::MonitorVolume}};
    for (const auto& c : cases) {
        // A fresh rig per case, so Calls holds only this target's write.
        TRig rig(AllControls);
        rig.Set->SetVolume(c.Target, 32768);
        // Exactly one call is expected: setting a target writes its own control once and touches
        // no other.
        EXPECT_EQ(rig.Server->Calls, (std::vector<TFakeMixer::TCall>{{c.Control, 32768}})) << c.Target;
        EXPECT_EQ(rig.Set->GetVolume(c.Target), 32768) << c.Target;
    }
}

TEST(AudioSetTest, VolumesOutsideTheScaleAreClampedAndUnknownTargetsIgnored)
{
    TRig rig(AllControls);
    // 70000 lies above the 16-bit scale and is expected as 65535; -5 below it is expected as 0;
    // targets 5 and -1 must cause no call at all.
    rig.Set->SetVolume(0, 70000);
    rig.Set->SetVolume(1, -5);
    rig.Set->SetVolume(5, 100);
    rig.Set->SetVolume(-1, 100);
    EXPECT_EQ(rig.Server->Calls, (std::vector<TFakeMixer::TCall>{{C::MasterVolume, 65535}, {C::MicVolume, 0}}));
    // An unknown target reads 0, as the card-only and missing controls do.
    EXPECT_EQ(rig.Set->GetVolume(5), 0);
}

TEST(AudioSetTest, TheFirstBackendWithAControlOwnsIt)
{
    // The sound server has the master; the card has it too, and the wave output alone.
    TRig rig({C::MasterVolume}, {C::MasterVolume, C::PcmVolume, C::MicBoost});
    // Master is on both backends, so the server takes it; wave output and boost exist only on the
    // card, so they go there.
    rig.Set->SetVolume(0, 1000);
    rig.Set->SetVolume(3, 2000);
    rig.Set->SetMicBoost(true);
    EXPECT_EQ(rig.Server->Calls, (std::vector<TFakeMixer::TCall>{{C::MasterVolume, 1000}}));
    // The fake records a switch as 1 or 0, so the boost shows as {MicBoost, 1}.
    EXPECT_EQ(rig.Card->Calls, (std::vector<TFakeMixer::TCall>{{C::PcmVolume, 2000}, {C::MicBoost, 1}}));
    EXPECT_TRUE(rig.Set->GetMicBoost());
}

TEST(AudioSetTest, WithoutControlsEveryOperationDoesNothing)
{
    // An empty server and, by the default argument, an empty card.
    TRig rig({});
    for (int t = 0; t <= 4; ++t) {
        rig.Set->SetVolume(t, 1000);
        EXPECT_EQ(rig.Set->GetVolume(t), 0);
        EXPECT_FALSE(rig.Set->HasVolume(t));
    }
    rig.Set->SetMute(0, true);
    rig.Set->SetMute(2, true);
    rig.Set->SetMicBoost(true);
    EXPECT_FALSE(rig.Set->GetMicBoost());
    EXPECT_FALSE(rig.Set->GetMute(0));
    EXPECT_TRUE(rig.Server->Calls.empty());
    EXPECT_TRUE(rig.Card->Calls.empty());
    // Our own capture is always there: the modes still choose what is sent.
    rig.Set->SetMusicMode();
    // Even with no controls, the music mode still sets the capture's inputs, here {false, true}.
    EXPECT_EQ(rig.Capture.Current, (TRecordInputs{false, true}));
}

TEST(AudioSetTest, MutesReachTheirControlsAndTheMicrophoneMuteStopsSending)
{
    const struct {
        int Target;
        TMixerControl Control;
        bool MicSent;
    } cases[] = {{0, C::MasterMute, true}, {1, C::MicMute, false}, {2, C::MicPlaybackMute, true}};
    for (const auto& c : cases) {
        TRig rig(AllControls);
        rig.Set->SetMute(c.Target, true);
        EXPECT_EQ(rig.Server->Calls, (std::vector<TFakeMixer::TCall>{{c.Control, 1}})) << c.Target;
        EXPECT_EQ(rig.Capture.Current.Microphone, c.MicSent) << c.Target;
        EXPECT_TRUE(rig.Set->GetMute(c.Target)) << c.Target;
        rig.Set->SetMute(c.Target, false);
        // Unmuting must give the microphone back to the capture for every target, whether or not
        // the mute took it away.
        EXPECT_TRUE(rig.Capture.Current.Microphone) << c.Target;
        EXPECT_FALSE(rig.Set->GetMute(c.Target)) << c.Target;
    }
}

TEST(AudioSetTest, TheMicrophoneMuteHoldsInTheSendChainWithoutAServerControl)
{
    // A card the server cannot mute: the shown state must still be the sent one.
    TRig rig({C::MasterVolume});
    // No backend has MicMute here, so the mute can only be held by the set and the capture;
    // GetMute(1) must still read it back as true.
    rig.Set->SetMute(1, true);
    EXPECT_FALSE(rig.Capture.Current.Microphone);
    EXPECT_TRUE(rig.Set->GetMute(1));
}

TEST(AudioSetTest, ModesChooseWhatIsSentTheProfileAndTheCardsSwitches)
{
    const struct {
        void (TAudioSet::*Apply)();
        TRecordMode Mode;
        TRecordInputs Inputs;
        TMediaProfileKind Profile;
        bool MicMuted;
        bool MicInSpeakersMuted;
    } cases[] = {
        {&TAudioSet::SetSpeechMode, TRecordMode::Speech, {true, false}, TMediaProfileKind::Speech, false, false},
        {&TAudioSet::SetMusicMode, TRecordMode::Music, {false, true}, TMediaProfileKind::Singing, true, true},
        {&TAudioSet::SetKaraokeMode, TRecordMode::Karaoke, {true, true}, TMediaProfileKind::Singing, false, false},
    };
    for (const auto& c : cases) {
        TRig rig(AllControls);
        // Both inputs start off, so the expected inputs can only come from the mode.
        rig.Capture.Current = {false, false};
        (rig.Set.get()->*c.Apply)();
        EXPECT_EQ(rig.Capture.Current, c.Inputs) << int(c.Mode);
        EXPECT_EQ(rig.Capture.Profile, c.Profile) << int(c.Mode);
        // Switches[] inserts false for a control never set, so a false expectation also passes
        // when the mode left that switch alone; MonitorMute is therefore checked with count.
        EXPECT_EQ(rig.Server->Switches[C::MicMute], c.MicMuted) << int(c.Mode);
        EXPECT_EQ(rig.Server->Switches[C::MicPlaybackMute], c.MicInSpeakersMuted) << int(c.Mode);
        EXPECT_EQ(rig.Set->Mode(), c.Mode);
        // The monitor of the sound server is shared with other programs: never muted by a mode.
        EXPECT_EQ(rig.Server->Switches.count(C::MonitorMute), 0u);
    }
}

TEST(AudioSetTest, SourcesOfTheDestinationsAreListedSwitchedAndRead)
{
    // The server has only the microphone volume; the card has the microphone in the speakers,
    // volume and mute, but no wave output.
    TRig rig({C::MicVolume}, {C::MicPlaybackVolume, C::MicPlaybackMute});
    QStringList playback, recording;
    rig.Set->ListSources(TAudioSet::PlaybackDestination, playback);
    rig.Set->ListSources(TAudioSet::RecordingDestination, recording);
    EXPECT_EQ(playback, QStringList{QStringLiteral("Microphone")});  // no wave output on this card
    EXPECT_EQ(recording, (QStringList{QStringLiteral("Microphone"), QStringLiteral("Stereo Mix")}));

    // The third argument selects "off": recording source 1 ("Stereo Mix") turned on adds the
    // second input, giving {true, true}.
    rig.Set->SelectSource(TAudioSet::RecordingDestination, 1, false);
    EXPECT_EQ(rig.Capture.Current, (TRecordInputs{true, true}));
    EXPECT_FALSE(rig.Set->IsSourceOff(TAudioSet::RecordingDestination, 1));
    rig.Set->SelectSource(TAudioSet::RecordingDestination, 0, true);
    EXPECT_TRUE(rig.Set->IsSourceOff(TAudioSet::RecordingDestination, 0));
    // Playback source 0 off is the one write the card should see, MicPlaybackMute as 1; the
    // recording selections reach only the capture.
    rig.Set->SelectSource(TAudioSet::PlaybackDestination, 0, true);
    EXPECT_TRUE(rig.Set->IsSourceOff(TAudioSet::PlaybackDestination, 0));
    // Index 1 is beyond the one-entry playback list, so it must not add a call.
    rig.Set->SelectSource(TAudioSet::PlaybackDestination, 1, true);  // no such source
    EXPECT_EQ(rig.Card->Calls, (std::vector<TFakeMixer::TCall>{{C::MicPlaybackMute, 1}}));
}

TEST(AudioSetTest, ABackendsChangeReportArrivesOnTheObjectsThread)
{
    TestApp();
    TRig rig(AllControls);
    QSignalSpy changed(rig.Set.get(), &TAudioSet::Changed);
    // Calling the fake's handler from another thread stands for a backend reporting a change on
    // its own thread; the handler must have been installed by the set, since calling an empty
    // std::function throws.
    std::thread([&] { rig.Server->Handler(); }).join();
    // wait runs an event loop, so Changed must be delivered on this thread within two seconds.
    EXPECT_TRUE(changed.wait(2000));
}

TEST(AVSetIniTest, BrokenValuesReadAsTheirDefaults)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("AVSet.ini"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Each key is broken in its own way: a word for a number, a value beyond int, an empty value,
    // an unknown profile name, a word for a boolean and an out-of-range 7.
    f.write("[AVSet]\nVideoDrvIndex=two\nAudioInDrvIndex=99999999999999\nAudioOutDrvIndex=\nProfile=opera\n"
            "RecordMicrophone=perhaps\nRecordMonitor=1\nEchoCancel=7\nNoiseSuppression=0\n");
    f.close();
    const TAVSettings s(path);
    EXPECT_EQ(s.Device(TDeviceKind::Camera).Index, 0);
    // The key is present, so the camera counts as stored even though its index fell back to 0.
    EXPECT_TRUE(s.Device(TDeviceKind::Camera).Stored);
    EXPECT_EQ(s.Device(TDeviceKind::Microphone).Index, 0);
    EXPECT_EQ(s.Device(TDeviceKind::Speaker).Index, 0);
    EXPECT_EQ(s.Profile(), TMediaProfileKind::Speech);
    // RecordMicrophone falls back to true while RecordMonitor=1 is read as given, so both inputs
    // are on.
    EXPECT_EQ(s.RecordInputs(), (TRecordInputs{true, true}));
    const TDspSwitches d = s.DspSwitches();
    EXPECT_FALSE(d.EchoCancel.has_value());
    // NoiseSuppression=0 is a readable value and stays false; EchoCancel=7 is not, and GainControl
    // is absent, so both read as unset.
    EXPECT_EQ(d.NoiseSuppression, false);
    EXPECT_FALSE(d.GainControl.has_value());
}

TEST(AVSetIniTest, ChoicesAndSwitchesSurviveAWriteAndAReread)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("AVSet.ini"));
    {
        TAVSettings s(path);
        ASSERT_TRUE(s.SetDevice(TDeviceKind::Camera, {true, -1, ""}));
        ASSERT_TRUE(s.SetDevice(TDeviceKind::Microphone, {true, 1, "alsa_input.usb-mic"}));
        ASSERT_TRUE(s.SetRecordInputs({false, true}));
        ASSERT_TRUE(s.SetDspSwitches({false, true, std::nullopt}));
        // The second write replaces the first: noise suppression goes from true back to unset,
        // while echo cancelling stays false.
        ASSERT_TRUE(s.SetDspSwitches({false, std::nullopt, std::nullopt}));
    }
    const TAVSettings s(path);
    EXPECT_EQ(s.Device(TDeviceKind::Camera).Index, -1);
    EXPECT_EQ(s.Device(TDeviceKind::Microphone).Id, "alsa_input.usb-mic");
    EXPECT_EQ(s.RecordInputs(), (TRecordInputs{false, true}));
    EXPECT_EQ(s.DspSwitches().EchoCancel, false);
    EXPECT_FALSE(s.DspSwitches().NoiseSuppression.has_value());
}
