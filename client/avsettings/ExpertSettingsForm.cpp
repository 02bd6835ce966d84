/*
 * Expert audio dialog: sliders for the five mixer targets, the mic boost, the three recording
 * modes and the three sound-processing switches, over a TAudioSet built for the stored speaker and
 * microphone. Load copies mixer and hub state into the widgets under signal blockers so reading
 * never writes back; user changes go straight to the mixer or to the hub's settings. While the
 * dialog is shown, a sound test meters the stored microphone without playback.
 */
#include "client/avsettings/ExpertSettingsForm.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QVBoxLayout>

#include "client/avsettings/AVWindowsContext.h"
#include "client/avsettings/AudioSet.h"
#include "client/avsettings/CaptureInputs.h"
#include "client/avsettings/DeviceTests.h"
#include "client/avsettings/PeakMeter.h"
#include "client/avsettings/VideoDeviceForm.h"
#include "client/media/DeviceCatalogue.h"
#include "client/media/MediaHub.h"

namespace {

// The range is TAudioSet's 0..65535, so slider values pass through unchanged; a page step of 4096
// splits it into 16 pages.
QSlider* VolumeSlider(QWidget* parent)
{
    auto* s = new QSlider(Qt::Horizontal, parent);
    s->setRange(0, 65535);
    s->setPageStep(4096);
    s->setMinimumWidth(180);
    return s;
}

// Resolves the stored choice against the devices now present; anything other than a picked device
// gives an empty id, which SystemMixerBackends takes as the default device.
std::string StoredId(TMediaHub& hub, TDeviceKind kind)
{
    const TDeviceChoice c = hub.Settings().Device(kind);
    std::vector<std::string> ids;
    for (const auto& e : hub.Devices().Devices(kind)) ids.push_back(e.Id);
    const TDevicePick pick = PickDevice(ids, c, kind);
    return pick.What == TDevicePick::Device ? ids[pick.Position] : std::string();
}

}  // namespace

TfrmExpertSettings::TfrmExpertSettings(TAVWindowsContext& context, QWidget* parent)
    : QDialog(parent), FContext(context), FCapture(std::make_unique<THubCaptureInputs>(context.Hub)),
      FSources(context.Sources())
{
    setWindowTitle(QStringLiteral("高级设置"));
    // The capture is passed so that modes and the microphone mute also change what we send.
    FMixer = std::make_unique<TAudioSet>(
        context.Mixers(StoredId(context.Hub, TDeviceKind::Speaker), StoredId(context.Hub, TDeviceKind::Microphone)),
        FCapture.get());
    auto* layout = new QVBoxLayout(this);

    auto* playback = new QGroupBox(QStringLiteral("播放源控制："), this);
    auto* pg = new QGridLayout(playback);
    const struct {
        QGroupBox* Box;
        QGridLayout* Grid;
        int Row;
        const char* Caption;
        int Target;
    } rows[] = {{playback, pg, 0, "总音量", 0}, {playback, pg, 1, "伴奏", 3}, {playback, pg, 2, "麦克风", 2}};
    for (const auto& r : rows) {
        r.Grid->addWidget(new QLabel(QString::fromUtf8(r.Caption), r.Box), r.Row, 0);
        FSliders[r.Target] = VolumeSlider(r.Box);
        r.Grid->addWidget(FSliders[r.Target], r.Row, 1);
    }
    layout->addWidget(playback);

    auto* recording = new QGroupBox(QStringLiteral("录音源控制："), this);
    auto* rg = new QGridLayout(recording);
    rg->addWidget(new QLabel(QStringLiteral("立体声混音"), recording), 0, 0);
    // The recording group fills the remaining slots, 4 and 1.
    FSliders[4] = VolumeSlider(recording);
    rg->addWidget(FSliders[4], 0, 1);
    rg->addWidget(new QLabel(QStringLiteral("麦克风"), recording), 1, 0);
    FSliders[1] = VolumeSlider(recording);
    rg->addWidget(FSliders[1], 1, 1);
    FBoost = new QCheckBox(QStringLiteral("加强"), recording);
    rg->addWidget(FBoost, 1, 2);
    rg->addWidget(new QLabel(QStringLiteral("麦克风音量："), recording), 2, 0);
    FMeter = new TPeakMeter(true, recording);
    rg->addWidget(FMeter, 2, 1, 1, 2);
    layout->addWidget(recording);

    auto* modes = new QGroupBox(this);
    auto* mg = new QVBoxLayout(modes);
    FMusic = new QRadioButton(QStringLiteral("只在麦上放歌，麦克风静音"), modes);
    FSpeech = new QRadioButton(QStringLiteral("在麦上对话，只需要麦克风声音"), modes);
    FKaraoke = new QRadioButton(QStringLiteral("在麦上唱歌，打开混音"), modes);
    mg->addWidget(FMusic);
    mg->addWidget(FSpeech);
    mg->addWidget(FKaraoke);
    layout->addWidget(modes);

    auto* processing = new QGroupBox(QStringLiteral("声音处理："), this);
    auto* sg = new QHBoxLayout(processing);
    FEcho = new QCheckBox(QStringLiteral("回声消除"), processing);
    FNoise = new QCheckBox(QStringLiteral("噪声抑制"), processing);
    FGain = new QCheckBox(QStringLiteral("自动增益"), processing);
    sg->addWidget(FEcho);
    sg->addWidget(FNoise);
    sg->addWidget(FGain);
    layout->addWidget(processing);

    auto* buttons = new QHBoxLayout;
    FMore = new QPushButton(QStringLiteral("更多音量调节"), this);
    FVideo = new QPushButton(QStringLiteral("打开本地视频"), this);
    auto* close = new QPushButton(QStringLiteral("关闭"), this);
    buttons->addWidget(FMore);
    buttons->addWidget(FVideo);
    buttons->addStretch();
    buttons->addWidget(close);
    layout->addLayout(buttons);
    // The button stays enabled; the tooltip only explains why it may do nothing.
    if (DesktopVolumeProgram().isEmpty()) FMore->setToolTip(QStringLiteral("没有找到系统的音量调节程序。"));

    FSoundTest = new TSoundTest(*FSources, this);
    connect(FSoundTest, &TSoundTest::Peak, FMeter, &TPeakMeter::SetValue);
    // Target t is captured by value, so each slider keeps its own target.
    for (int t = 0; t < 5; ++t)
        connect(FSliders[t], &QSlider::valueChanged, this, [this, t](int v) { FMixer->SetVolume(t, v); });
    connect(FBoost, &QCheckBox::toggled, this, [this](bool on) { FMixer->SetMicBoost(on); });
    const std::pair<QRadioButton*, TRecordMode> radios[] = {
        {FMusic, TRecordMode::Music}, {FSpeech, TRecordMode::Speech}, {FKaraoke, TRecordMode::Karaoke}};
    for (auto [radio, mode] : radios) {
        // toggled fires for the button turned off as well; only the one turned on sets a mode.
        connect(radio, &QRadioButton::toggled, this, [this, mode](bool on) {
            if (!on) return;
            FMixer->SetMode(mode);
            // A new mode starts from its profile's processing.
            FContext.Hub.Settings().SetDspSwitches({});
            // Reloading shows the switches of the new mode's profile after the reset.
            LoadSwitches();
        });
    }
    // Any switch stores all three together.
    for (QCheckBox* b : {FEcho, FNoise, FGain}) connect(b, &QCheckBox::toggled, this, &TfrmExpertSettings::StoreSwitches);
    // A mixer change reloads only the sliders; boost and mode stay as loaded.
    connect(FMixer.get(), &TAudioSet::Changed, this, &TfrmExpertSettings::LoadVolumes);
    connect(FMore, &QPushButton::clicked, this, [this] { FContext.OpenVolumeProgram(); });
    connect(FVideo, &QPushButton::clicked, this, &TfrmExpertSettings::OpenVideo);
    connect(close, &QPushButton::clicked, this, &QDialog::close);
}

TfrmExpertSettings::~TfrmExpertSettings()
{
    FSoundTest->Stop();
}

void TfrmExpertSettings::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    Load();
    // The test uses the stored microphone and no speaker; its result is not checked, so a failure
    // just leaves the meter still.
    FSoundTest->Start(FContext.Hub.Settings().Device(TDeviceKind::Microphone), std::nullopt);
}

void TfrmExpertSettings::hideEvent(QHideEvent* event)
{
    FSoundTest->Stop();
    // Resetting the meter keeps a stale peak from showing on the next show.
    FMeter->SetValue(0);
    QDialog::hideEvent(event);
}

void TfrmExpertSettings::Load()
{
    LoadVolumes();
    {
        const QSignalBlocker block(FBoost);
        FBoost->setChecked(FMixer->GetMicBoost());
        FBoost->setEnabled(FMixer->HasMicBoost());
    }
    const auto mode = FMixer->Mode();
    for (QRadioButton* r : {FMusic, FSpeech, FKaraoke}) {
        const QSignalBlocker block(r);
        // Auto-exclusive is lifted while setting so all three can end up unchecked when Mode() is
        // empty; an exclusive button cannot be unchecked directly.
        r->setAutoExclusive(false);
        r->setChecked((r == FMusic && mode == TRecordMode::Music) || (r == FSpeech && mode == TRecordMode::Speech)
                      || (r == FKaraoke && mode == TRecordMode::Karaoke));
        r->setAutoExclusive(true);
    }
    LoadSwitches();
}

void TfrmExpertSettings::LoadVolumes()
{
    for (int t = 0; t < 5; ++t) {
        const QSignalBlocker block(FSliders[t]);
        // Targets without an owner are disabled and show 0.
        FSliders[t]->setEnabled(FMixer->HasVolume(t));
        FSliders[t]->setValue(FMixer->GetVolume(t));
    }
}

void TfrmExpertSettings::LoadSwitches()
{
    // The boxes show the hub's current profile, not only the stored switches.
    const TMediaProfile p = FContext.Hub.Profile();
    const std::pair<QCheckBox*, bool> boxes[] = {{FEcho, p.EchoCancel}, {FNoise, p.NoiseSuppression}, {FGain, p.GainControl}};
    for (auto [box, on] : boxes) {
        const QSignalBlocker block(box);
        box->setChecked(on);
    }
}

void TfrmExpertSettings::StoreSwitches()
{
    FContext.Hub.Settings().SetDspSwitches({FEcho->isChecked(), FNoise->isChecked(), FGain->isChecked()});
}

void TfrmExpertSettings::OpenVideo()
{
    if (!FVideoWindow) {
        // The window deletes itself when closed, because of WA_DeleteOnClose.
        FVideoWindow = new TfrmVideoWizzard(FContext, this);
        FVideoWindow->setAttribute(Qt::WA_DeleteOnClose);
    }
    FVideoWindow->show();
    FVideoWindow->raise();
    FVideoWindow->activateWindow();
}
