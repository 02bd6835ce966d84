// The settings windows offscreen, with generated sound and pictures, test cameras and the
// private sound server: the wizard walks and skips its pages, its meters move with the tone,
// "取消" puts the volumes back, the lists follow devices coming and going, and the choices are
// stored as positions with the devices' ids.
#include <gst/gst.h>

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTemporaryDir>

#include <memory>

#include "client/avsettings/AVSettingsWindows.h"
#include "client/avsettings/AVWindowsContext.h"
#include "client/avsettings/AVWizardForm.h"
#include "client/avsettings/DeviceCombo.h"
#include "client/avsettings/ExpertSettingsForm.h"
#include "client/avsettings/PeakMeter.h"
#include "client/avsettings/PictureAdjustForm.h"
#include "client/avsettings/VideoDeviceForm.h"
#include "client/media/MediaHub.h"
#include "client/media/VideoView.h"
#include "shared/IniFile.h"
#include "tests/client/avsettings/FakeCameras.h"
#include "tests/client/avsettings/FakeMixer.h"
#include "tests/client/avsettings/PrivatePulse.h"
#include "tests/client/media/MediaTestSupport.h"
#include "tests/client/GuiTestSupport.h"

namespace {

// One mixer state however many mixers the windows make.
class TSharedMixer : public IMixerBackend {
public:
    // Each window that asks Context->Mixers for mixers gets a new wrapper, but every wrapper
    // forwards to the one TFakeMixer held here, so the test can read Mixer->Volumes and
    // Mixer->Switches after any window changes them.
    explicit TSharedMixer(std::shared_ptr<TFakeMixer> state) : F(std::move(state)) {}
    bool Has(TMixerControl c) override { return F->Has(c); }
    std::optional<uint16_t> Volume(TMixerControl c) override { return F->Volume(c); }
    bool SetVolume(TMixerControl c, uint16_t v) override { return F->SetVolume(c, v); }
    std::optional<bool> Switch(TMixerControl c) override { return F->Switch(c); }
    bool SetSwitch(TMixerControl c, bool on) override { return F->SetSwitch(c, on); }
    // The handler is dropped, so the fake never calls back into a window; windows only see values
    // they read themselves.
    void SetChangeHandler(std::function<void()>) override {}

private:
    std::shared_ptr<TFakeMixer> F;
};

// Stands in for a camera's picture controls: it hands out Items as they are and records every
// write.
class TFakeControls : public IVideoControls {
public:
    std::vector<TVideoControl> Controls() override { return Items; }
    // Updates the Value of each item with a matching id, records the pair even when no item
    // matches, and always reports success.
    bool Set(uint32_t id, int value) override
    {
        for (auto& c : Items)
            if (c.Id == id) c.Value = value;
        // Every call is kept in order, repeats included, so a test can compare the exact sequence
        // of writes.
        Sets.emplace_back(id, value);
        return true;
    }
    std::vector<TVideoControl> Items;
    std::vector<std::pair<uint32_t, int>> Sets;
};

class WindowsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // The application object has to exist before any widget is built. GStreamer has to be
        // initialised before the fake cameras are registered.
        TestApp();
        gst_init(nullptr, nullptr);
        // Two cameras are registered here. Together with the none or disabled entry, this is why
        // the camera lists below expect three rows.
        fakecam::Register(2);
        // One private sound server serves the whole suite. SetUp checks it for each test, so a
        // missing server fails each test instead of crashing the suite.
        Pulse = new TPrivatePulse;
    }
    static void TearDownTestSuite()
    {
        delete Pulse;
        Pulse = nullptr;
    }
    void SetUp() override
    {
        // FAIL aborts this test before any hub or window is built on a server that is not there.
        if (!Pulse->Ready()) FAIL() << "the private sound server did not start (packages pulseaudio, pulseaudio-utils)";
        // The hub's settings file sits in this test's own temporary folder, so every test starts
        // with nothing stored.
        Hub = std::make_unique<TMediaHub>(Dir.filePath(QStringLiteral("AVSet.ini")),
                                          std::make_unique<TTestSources>(TTestSources::TSpeaker::Silent, false));
        Context = std::make_unique<TAVWindowsContext>(*Hub);
        // The windows get generated sources, which is what makes their meters and previews move.
        Context->Sources = [] { return std::make_unique<TGeneratedSources>(); };
        Context->UserRegistry = Dir.filePath(QStringLiteral("registry.ini"));
        // Counts each launch and reports success; the expert settings test expects exactly one
        // launch.
        Context->OpenVolumeProgram = [this] { return ++VolumePrograms > 0; };
        // Logs the camera id each picture-control request is made for and returns a single
        // brightness control. Tests use the log to check which camera an adjust dialog asked for.
        Context->VideoControls = [this](const std::string& id) -> std::unique_ptr<IVideoControls> {
            OpenedControls.push_back(id);
            auto c = std::make_unique<TFakeControls>();
            TVideoControl brightness;
            brightness.Id = 1;
            brightness.Name = "Brightness";
            brightness.Maximum = 255;
            brightness.Default = 128;
            brightness.Value = 40;
            c->Items = {brightness};
            return c;
        };
    }
    // Only tests that call this use the fake; the others keep the real mixer on the private
    // server. Both string arguments are ignored, and every call returns one backend over the same
    // shared state.
    void UseFakeMixer(std::set<TMixerControl> controls)
    {
        Mixer = std::make_shared<TFakeMixer>(std::move(controls));
        Context->Mixers = [m = Mixer](const std::string&, const std::string&) {
            std::vector<std::unique_ptr<IMixerBackend>> b;
            b.push_back(std::make_unique<TSharedMixer>(m));
            return b;
        };
    }
    // Builds a new TIniFile on the hub's path, so a test reads the file the windows wrote to.
    TIniFile Ini() const { return TIniFile(Dir.filePath(QStringLiteral("AVSet.ini"))); }
    // A failed pactl run comes back as "<failed>", so setup steps can assert against that text.
    static QString Pactl(const QStringList& args) { return TPrivatePulse::Pactl(args).value_or(QStringLiteral("<failed>")); }

    static inline TPrivatePulse* Pulse = nullptr;
    QTemporaryDir Dir;
    std::unique_ptr<TMediaHub> Hub;
    std::unique_ptr<TAVWindowsContext> Context;
    std::shared_ptr<TFakeMixer> Mixer;
    int VolumePrograms = 0;
    std::vector<std::string> OpenedControls;
};

// A linear search of Entries() by id. It returns -1 when the id is absent, which is also the
// position the combos use for no device.
int PositionOf(const TDeviceCombo& combo, const std::string& id)
{
    for (size_t i = 0; i < combo.Entries().size(); ++i)
        if (combo.Entries()[i].Id == id) return int(i);
    return -1;
}

}  // namespace

TEST_F(WindowsTest, TheWizardWalksItsPagesWithMovingMetersAndStoresTheChoices)
{
    TAVWizardForm wizard(*Context);
    wizard.show();
    // The wizard opens on the welcome page with Back disabled.
    EXPECT_EQ(wizard.Page(), TAVWizardForm::WelCome);
    EXPECT_FALSE(wizard.BackButton()->isEnabled());

    wizard.NextButton()->click();
    ASSERT_EQ(wizard.Page(), TAVWizardForm::DriverSelect);
    // Row 0 is the none entry, yet the device position starts at 0 on a camera. Positions index
    // Entries() and are not combo rows, and the stored index is a position.
    EXPECT_EQ(wizard.Cameras()->itemText(0), QStringLiteral("无"));
    EXPECT_EQ(wizard.Cameras()->count(), 3);
    EXPECT_EQ(wizard.Cameras()->DevicePosition(), 0);  // starts on the first device
    // The private server's device positions are looked up by id rather than assumed; the stored
    // indexes are later checked against these values.
    const int mic = PositionOf(*wizard.Microphones(), "solvane_mic");
    const int speaker = PositionOf(*wizard.Speakers(), "solvane_speaker");
    ASSERT_GE(mic, 0);
    ASSERT_GE(speaker, 0);
    wizard.Microphones()->SelectPosition(mic);
    wizard.Speakers()->SelectPosition(speaker);
    wizard.Cameras()->SelectPosition(1);
    const std::string camera = wizard.Cameras()->Entries()[1].Id;

    wizard.NextButton()->click();
    ASSERT_EQ(wizard.Page(), TAVWizardForm::ATest);
    // Entering the sound test sets both sliders to 32767. The cancel test shows this as 50% on the
    // server, on a 0–65535 scale.
    EXPECT_EQ(wizard.MicrophoneVolume()->value(), 32767);
    EXPECT_EQ(wizard.SpeakerVolume()->value(), 32767);
    // A meter shows one segment per 1024 of value, so 8 segments needs a peak of at least 8192
    // from the generated tone.
    EXPECT_TRUE(PumpUntil([&] { return wizard.MicrophoneMeter()->Segments() >= 8 && wizard.SpeakerMeter()->Segments() >= 8; }, 10000))
        << wizard.MicrophoneMeter()->Value();

    wizard.NextButton()->click();
    ASSERT_EQ(wizard.Page(), TAVWizardForm::VTest);
    EXPECT_EQ(wizard.MicrophoneMeter()->Value(), 0);  // the sound test ended with its page
    EXPECT_TRUE(PumpUntil([&] { return !wizard.Preview()->Frame().isNull(); }, 10000));
    // Pressing adjust must open picture controls for the camera chosen on the previous page, and
    // only once.
    wizard.AdjustButton()->click();
    auto* adjust = wizard.findChild<TfrmPictureAdjust*>();
    ASSERT_NE(adjust, nullptr);
    EXPECT_EQ(OpenedControls, std::vector<std::string>{camera});
    adjust->close();

    wizard.NextButton()->click();
    ASSERT_EQ(wizard.Page(), TAVWizardForm::Finish);
    // On the last page Next is relabelled, and pressing it accepts the dialog.
    EXPECT_EQ(wizard.NextButton()->text(), QStringLiteral("结束"));
    wizard.NextButton()->click();
    EXPECT_EQ(wizard.result(), QDialog::Accepted);

    const TIniFile ini = Ini();
    // Each choice is stored as a position and an id. The default of 99 tells a missing key apart
    // from a stored -1. The camera position also goes to the user registry under ChatRoom.
    EXPECT_EQ(ini.ReadInteger("AVSet", "VideoDrvIndex", 99), 1);
    EXPECT_EQ(ini.ReadString("AVSet", "VideoDrvId", ""), camera);
    EXPECT_EQ(ini.ReadInteger("AVSet", "AudioInDrvIndex", 99), mic);
    EXPECT_EQ(ini.ReadString("AVSet", "AudioInDrvId", ""), "solvane_mic");
    EXPECT_EQ(ini.ReadString("AVSet", "AudioOutDrvId", ""), "solvane_speaker");
    EXPECT_EQ(TIniFile(Context->UserRegistry).ReadInteger("ChatRoom", "VideoDrvIndex", 99), 1);
}

TEST_F(WindowsTest, WithNothingChosenTheTestPagesAreSkippedBothWaysAndNoneIsStored)
{
    TAVWizardForm wizard(*Context);
    wizard.show();
    // Next() and Back() move between pages without going through the buttons.
    wizard.Next();
    // Position -1 clears the choice in all three lists.
    for (TDeviceCombo* c : {wizard.Cameras(), wizard.Microphones(), wizard.Speakers()}) c->SelectPosition(-1);
    // With no device chosen, both test pages are skipped in each direction: DriverSelect goes
    // straight to Finish, and Back from Finish returns to DriverSelect.
    wizard.Next();
    EXPECT_EQ(wizard.Page(), TAVWizardForm::Finish);
    wizard.Back();
    EXPECT_EQ(wizard.Page(), TAVWizardForm::DriverSelect);
    // A camera alone: the sound test is skipped, the camera test is not.
    wizard.Cameras()->SelectPosition(0);
    wizard.Next();
    EXPECT_EQ(wizard.Page(), TAVWizardForm::VTest);
    wizard.Back();
    EXPECT_EQ(wizard.Page(), TAVWizardForm::DriverSelect);
    wizard.Cameras()->SelectPosition(-1);
    // The first Next reaches Finish and the second one ends the wizard, which writes the stored
    // choices.
    wizard.Next();
    wizard.Next();
    const TIniFile ini = Ini();
    for (const char* key : {"VideoDrvIndex", "AudioInDrvIndex", "AudioOutDrvIndex"})
        EXPECT_EQ(ini.ReadInteger("AVSet", key, 99), -1) << key;
    EXPECT_FALSE(ini.ValueExists("AVSet", "VideoDrvId"));
}

TEST_F(WindowsTest, CancelPutsBackTheVolumesTheSoundTestChanged)
{
    // The volumes are set away from the wizard's 50% first, so there is something different to put
    // back.
    ASSERT_NE(Pactl({"set-source-volume", "solvane_mic", "80%"}), QStringLiteral("<failed>"));
    ASSERT_NE(Pactl({"set-sink-volume", "solvane_speaker", "70%"}), QStringLiteral("<failed>"));
    TAVWizardForm wizard(*Context);  // the real mixer on the private server
    wizard.show();
    wizard.Next();
    wizard.Microphones()->SelectPosition(PositionOf(*wizard.Microphones(), "solvane_mic"));
    wizard.Speakers()->SelectPosition(PositionOf(*wizard.Speakers(), "solvane_speaker"));
    wizard.Next();
    ASSERT_EQ(wizard.Page(), TAVWizardForm::ATest);
    EXPECT_TRUE(Pactl({"get-source-volume", "solvane_mic"}).contains(QStringLiteral("/  50% /")));
    // 6553 of 65535 is 10%, which the server then reports.
    wizard.SpeakerVolume()->setValue(6553);
    EXPECT_TRUE(Pactl({"get-sink-volume", "solvane_speaker"}).contains(QStringLiteral("/  10% /")));
    // Back and in again: what is put back is still the volume from before the wizard.
    wizard.Back();
    wizard.Next();
    // Cancel must restore 80% and 70%, and not the 50% or 10% seen during the test page.
    wizard.CancelButton()->click();
    EXPECT_EQ(wizard.result(), QDialog::Rejected);
    EXPECT_TRUE(Pactl({"get-source-volume", "solvane_mic"}).contains(QStringLiteral("/  80% /")))
        << Pactl({"get-source-volume", "solvane_mic"}).toStdString();
    EXPECT_TRUE(Pactl({"get-sink-volume", "solvane_speaker"}).contains(QStringLiteral("/  70% /")))
        << Pactl({"get-sink-volume", "solvane_speaker"}).toStdString();
    // A cancelled wizard stores no device choice.
    EXPECT_FALSE(Ini().ValueExists("AVSet", "AudioInDrvIndex"));
}

TEST_F(WindowsTest, ListsFollowDevicesPluggedInAndOutWhileOpen)
{
    TfrmVideoWizzard video(*Context);
    TAVWizardForm wizard(*Context);
    video.show();
    wizard.show();
    // The wizard has to reach DriverSelect before its lists exist to follow the plug.
    wizard.Next();
    fakecam::Plug("Plugged Camera", "/dev/fakecam9");
    // Four rows: the two registered cameras, the plugged one, and the none or disabled entry. Both
    // open windows must update.
    EXPECT_TRUE(PumpUntil([&] { return video.DeviceList()->count() == 4 && wizard.Cameras()->count() == 4; }, 10000));
    const int plugged = PositionOf(*video.DeviceList(), "/dev/fakecam9");
    ASSERT_GE(plugged, 0);
    video.DeviceList()->SelectPosition(plugged);
    // The chosen camera is unplugged while selected, so its position must fall back to -1 and not
    // move to another camera.
    fakecam::Unplug("/dev/fakecam9");
    EXPECT_TRUE(PumpUntil([&] { return video.DeviceList()->count() == 3; }, 10000));
    EXPECT_EQ(video.DeviceList()->DevicePosition(), -1);  // the chosen camera is gone: "禁用"

    // pactl prints the index of the loaded module. That index, trimmed, is what unloads it
    // afterwards.
    const QString module = Pactl({"load-module", "module-null-source", "source_name=solvane_usb_mic"}).trimmed();
    EXPECT_TRUE(PumpUntil([&] { return PositionOf(*wizard.Microphones(), "solvane_usb_mic") >= 0; }, 10000));
    Pactl({"unload-module", module});
    EXPECT_TRUE(PumpUntil([&] { return PositionOf(*wizard.Microphones(), "solvane_usb_mic") < 0; }, 10000));
}

TEST_F(WindowsTest, TheVideoDeviceWindowStoresTheCameraOrMinusOneForDisabled)
{
    std::string second;
    {
        TfrmVideoWizzard video(*Context);
        video.show();
        // In this window the disabled entry is the last row (row 2), while position 0 is the first
        // camera.
        EXPECT_EQ(video.DeviceList()->count(), 3);
        EXPECT_EQ(video.DeviceList()->itemText(2), QStringLiteral("禁用"));
        EXPECT_EQ(video.DeviceList()->DevicePosition(), 0);
        second = video.DeviceList()->Entries()[1].Id;
        EXPECT_TRUE(PumpUntil([&] { return !video.Preview()->Frame().isNull(); }, 10000));
        // Picks the disabled row by combo row. The preview clears and adjust is disabled at once,
        // without pumping events.
        video.DeviceList()->setCurrentIndex(2);
        EXPECT_TRUE(video.Preview()->Frame().isNull());
        EXPECT_FALSE(video.AdjustButton()->isEnabled());
        // The inner scope destroys the window after accept, so the files are read after it is
        // gone; both files get -1.
        video.accept();
    }
    EXPECT_EQ(Ini().ReadInteger("AVSet", "VideoDrvIndex", 99), -1);
    EXPECT_EQ(TIniFile(Context->UserRegistry).ReadInteger("ChatRoom", "VideoDrvIndex", 99), -1);

    // The stored id wins over a position that now names another camera.
    TIniFile ini(Dir.filePath(QStringLiteral("AVSet.ini")));
    // Stored position 0 names the first camera but the id names the second; the window must select
    // position 1 from the id.
    ini.WriteInteger("AVSet", "VideoDrvIndex", 0);
    ini.WriteString("AVSet", "VideoDrvId", second);
    {
        TfrmVideoWizzard video(*Context);
        EXPECT_EQ(video.DeviceList()->DevicePosition(), 1);
        video.AdjustButton()->click();
        EXPECT_EQ(OpenedControls, std::vector<std::string>{second});
        video.DeviceList()->SelectPosition(0);
        // Changing the selection and then rejecting writes nothing, so the stored id stays the
        // second camera's.
        video.reject();
    }
    EXPECT_EQ(Ini().ReadString("AVSet", "VideoDrvId", ""), second);  // cancel writes nothing
}

TEST_F(WindowsTest, PictureAdjustmentsSetTheCameraAndGoBackToDefaults)
{
    auto controls = std::make_unique<TFakeControls>();
    TVideoControl exposure;
    exposure.Id = 7;
    exposure.Name = "Exposure";
    exposure.Minimum = 1;
    exposure.Maximum = 500;
    exposure.Default = 100;
    // The slider must start at the current value of 250, not at the default of 100.
    exposure.Value = 250;
    TVideoControl autoGain;
    autoGain.Id = 8;
    autoGain.Name = "Gain, Automatic";
    autoGain.Type = TVideoControl::TType::Boolean;
    autoGain.Maximum = 1;
    autoGain.Default = 1;
    controls->Items = {exposure, autoGain};
    TFakeControls* fake = controls.get();
    TfrmPictureAdjust dialog(std::move(controls));
    auto* slider = qobject_cast<QSlider*>(dialog.Editor(QStringLiteral("Exposure")));
    ASSERT_NE(slider, nullptr);
    EXPECT_EQ(slider->value(), 250);
    // Each editor writes through as it changes: the slider sends (7, 400) and the checkbox sends
    // (8, 1), in that order.
    slider->setValue(400);
    qobject_cast<QCheckBox*>(dialog.Editor(QStringLiteral("Gain, Automatic")))->setChecked(true);
    EXPECT_EQ(fake->Sets, (std::vector<std::pair<uint32_t, int>>{{7, 400}, {8, 1}}));
    // The first push button found in the dialog is taken as the defaults button; pressing it moves
    // the exposure slider back to 100.
    dialog.findChild<QPushButton*>(QString(), Qt::FindChildrenRecursively)->click();  // "默认值" comes first
    EXPECT_EQ(qobject_cast<QSlider*>(dialog.Editor(QStringLiteral("Exposure")))->value(), 100);

    // With no controls object the dialog builds no editors.
    TfrmPictureAdjust none(nullptr);
    EXPECT_EQ(none.Editor(QStringLiteral("Exposure")), nullptr);
}

TEST_F(WindowsTest, ExpertSettingsDriveTheMixerModesSwitchesAndShowTheMicrophone)
{
    using C = TMixerControl;
    UseFakeMixer({C::MasterVolume, C::MicVolume, C::MonitorVolume, C::MicMute});  // no card controls
    // Set before the window opens, so slider 0 must show the mixer's value as it reads it in.
    Mixer->Volumes[C::MasterVolume] = 30000;
    TfrmExpertSettings settings(*Context);
    settings.show();
    EXPECT_EQ(settings.Slider(0)->value(), 30000);
    // With this control set, slider 3 and the boost box come up disabled, and speech is the
    // starting mode.
    EXPECT_FALSE(settings.Slider(3)->isEnabled());
    EXPECT_FALSE(settings.Boost()->isEnabled());
    EXPECT_TRUE(settings.Speech()->isChecked());

    const struct {
        int Target;
        TMixerControl Control;
    } sliders[] = {{0, C::MasterVolume}, {1, C::MicVolume}, {4, C::MonitorVolume}};
    for (const auto& s : sliders) {
        settings.Slider(s.Target)->setValue(1234 + s.Target);
        EXPECT_EQ(Mixer->Volumes[s.Control], 1234 + s.Target) << s.Target;
    }

    // Karaoke records both inputs, switches the hub to the singing profile and clears echo
    // cancelling. Speech goes back to one input and checks echo cancelling again.
    settings.Karaoke()->click();
    EXPECT_EQ(Hub->Settings().RecordInputs(), (TRecordInputs{true, true}));
    EXPECT_EQ(Hub->Settings().Profile(), TMediaProfileKind::Singing);
    EXPECT_FALSE(settings.EchoCancel()->isChecked());
    settings.NoiseSuppression()->click();
    EXPECT_TRUE(Hub->Profile().NoiseSuppression);
    EXPECT_FALSE(Hub->Profile().EchoCancel);
    settings.Speech()->click();
    EXPECT_EQ(Hub->Settings().RecordInputs(), (TRecordInputs{true, false}));
    EXPECT_TRUE(settings.EchoCancel()->isChecked());
    settings.Music()->click();
    // The music mode sets the microphone mute switch on the mixer.
    EXPECT_TRUE(Mixer->Switches[C::MicMute]);

    EXPECT_TRUE(PumpUntil([&] { return settings.Meter()->Segments() >= 8; }, 10000));
    settings.VolumeProgramButton()->click();
    EXPECT_EQ(VolumePrograms, 1);
    // A second press must reuse the open video window instead of making another.
    settings.LocalVideoButton()->click();
    settings.LocalVideoButton()->click();
    EXPECT_EQ(settings.findChildren<TfrmVideoWizzard*>().size(), 1);
}

TEST_F(WindowsTest, TheRoomWindowHasOneExpertSettingsWindow)
{
    QWidget room;
    // Two opens on the same room leave a single expert window among its children.
    OpenExpertSettings(*Hub, &room);
    OpenExpertSettings(*Hub, &room);
    const auto windows = room.findChildren<TfrmExpertSettings*>();
    ASSERT_EQ(windows.size(), 1);
    EXPECT_EQ(windows.front()->windowTitle(), QStringLiteral("高级设置"));
    windows.front()->close();
    // The closed window leaves the room's children only once events are processed, so the check
    // pumps for up to 2000 ms.
    EXPECT_TRUE(PumpUntil([&] { return room.findChildren<TfrmExpertSettings*>().isEmpty(); }, 2000));
}

TEST(PeakMeterTest, PeaksOfBuffersAndTheMetersSegments)
{
    const uint8_t s16[] = {0x00, 0x80, 0x10, 0x00, 0xff, 0x7f};  // -32768, 16, 32767
    // The peak is a magnitude, so -32768 counts as 32768.
    EXPECT_EQ(BufferPeak(s16, 16, 1), 32768);
    const uint8_t s16stereo[] = {0x10, 0x00, 0x00, 0x80};  // left 16, right -32768: only the left counts
    EXPECT_EQ(BufferPeak(s16stereo, 16, 2), 16);
    const uint8_t u8[] = {128, 0, 200};
    // 8-bit samples are measured from 128: 128 gives 0, 0 gives 128 and 200 gives 72, so the peak
    // is 128 and not the raw maximum of 200.
    EXPECT_EQ(BufferPeak(u8, 8, 1), 128);
    const uint8_t odd[] = {0x00, 0x80, 0x7f};  // a half sample at the end is not read
    EXPECT_EQ(BufferPeak(odd, 16, 1), 32768);
    // With a width of 24, nothing is read and the peak is 0.
    EXPECT_EQ(BufferPeak(s16, 24, 1), 0);

    TestApp();
    TPeakMeter colourful(true), blue(false);
    // Colour bands on the colourful meter: segment 18 is still green, 19 through 25 are yellow,
    // and red starts at 26.
    EXPECT_EQ(colourful.SegmentColor(18), QColor(Qt::green));
    EXPECT_EQ(colourful.SegmentColor(19), QColor(Qt::yellow));
    EXPECT_EQ(colourful.SegmentColor(25), QColor(Qt::yellow));
    EXPECT_EQ(colourful.SegmentColor(26), QColor(Qt::red));
    EXPECT_EQ(blue.SegmentColor(3), QColor(0, 0, 139));
    // 3×1024+5 lights 3 segments; the extra 5 does not reach a fourth.
    colourful.SetValue(3 * 1024 + 5);
    EXPECT_EQ(colourful.Segments(), 3);
    const QImage picture = colourful.grab().toImage();
    // Segments are 8 pixels wide. Segment 2 spans x 16–23: x 19 is lit and x 23 is the gap.
    // Segment 3 (x 27) is unlit, so it is white.
    EXPECT_EQ(picture.pixelColor(2 * 8 + 3, 5), QColor(Qt::green));
    EXPECT_EQ(picture.pixelColor(2 * 8 + 7, 5), QColor(Qt::white));  // the gap
    EXPECT_EQ(picture.pixelColor(3 * 8 + 3, 5), QColor(Qt::white));
}
