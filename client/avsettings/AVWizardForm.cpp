/*
 * Builds the five wizard pages in a QStackedWidget whose indices match the TPage values, then
 * drives them with Next and Back. Every page change goes through Enter, which first calls Leave to
 * stop the sound test and camera preview and drop the mixer, then starts what the new page needs.
 * The sound test opens a TAudioSet for the chosen speaker and microphone, records each volume
 * before raising it to a test level, and reject replays those records. Finishing stores the three
 * device choices in the hub's settings.
 */
#include "client/avsettings/AVWizardForm.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "client/avsettings/AVWindowsContext.h"
#include "client/avsettings/AudioSet.h"
#include "client/avsettings/DeviceCombo.h"
#include "client/avsettings/DeviceTests.h"
#include "client/avsettings/PeakMeter.h"
#include "client/avsettings/PictureAdjustForm.h"
#include "client/avsettings/VideoDeviceForm.h"
#include "client/media/MediaHub.h"
#include "client/media/VideoView.h"

namespace {

// The level the sound test gives each usable volume, on the sliders' 0 to 65535 scale: about half.
constexpr int TestVolume = 32767;

// Pages are added in the order of the calls, so the TextPage calls must follow the TPage enum,
// because Page() casts the current index straight back to it.
QWidget* TextPage(QStackedWidget* pages, const char* name, const QStringList& lines)
{
    auto* page = new QWidget(pages);
    page->setObjectName(QString::fromLatin1(name));
    auto* layout = new QVBoxLayout(page);
    for (const QString& line : lines) {
        auto* label = new QLabel(line, page);
        label->setWordWrap(true);
        layout->addWidget(label);
    }
    pages->addWidget(page);
    return page;
}

QSlider* VolumeSlider(QWidget* parent)
{
    auto* s = new QSlider(Qt::Horizontal, parent);
    // The same range as TestVolume and as the mixer's volumes, so values pass between slider and
    // mixer without conversion.
    s->setRange(0, 65535);
    s->setPageStep(4096);
    return s;
}

std::string IdOf(const TDeviceCombo* combo)
{
    const auto d = combo->Device();
    // An empty id when nothing is chosen, which the Mixers factory takes as the default device.
    return d ? d->Id : std::string();
}

}  // namespace

TAVWizardForm::TAVWizardForm(TAVWindowsContext& context, QWidget* parent)
    : QDialog(parent), FContext(context), FSources(context.Sources())
{
    setWindowTitle(QStringLiteral("音频和视频调节向导"));
    auto* layout = new QVBoxLayout(this);
    FPages = new QStackedWidget(this);
    layout->addWidget(FPages);

    QWidget* welcome = TextPage(FPages, "WelCome",
                                {QStringLiteral("此向导可以帮助您验证摄像机，扬声器和麦克风是否工作正常。"),
                                 QStringLiteral("继续之前："),
                                 QStringLiteral("1. 关闭显示视频、播放或记录声音的所有其他程序。"),
                                 QStringLiteral("2. 确保您的摄象机、扬声器和麦克风已经插好并打开。"),
                                 QStringLiteral("若要继续，请单击“下一步”。")});
    static_cast<QVBoxLayout*>(welcome->layout())->addStretch();

    QWidget* select = TextPage(FPages, "DriverSelect", {QStringLiteral("请选择您要使用的摄像机、麦克风和扬声器：")});
    auto* form = new QFormLayout;
    TDeviceCatalogue& devices = context.Hub.Devices();
    FCameras = new TDeviceCombo(devices, TDeviceKind::Camera, QStringLiteral("无"), TDeviceCombo::TNone::First, select);
    FMicrophones = new TDeviceCombo(devices, TDeviceKind::Microphone, QStringLiteral("无"), TDeviceCombo::TNone::First, select);
    FSpeakers = new TDeviceCombo(devices, TDeviceKind::Speaker, QStringLiteral("无"), TDeviceCombo::TNone::First, select);
    form->addRow(QStringLiteral("摄象机(&C):"), FCameras);
    form->addRow(QStringLiteral("麦克风(M):"), FMicrophones);
    form->addRow(QStringLiteral("扬声器(&S):"), FSpeakers);
    static_cast<QVBoxLayout*>(select->layout())->addLayout(form);
    static_cast<QVBoxLayout*>(select->layout())->addStretch();

    QWidget* sound = TextPage(FPages, "ATest", {QStringLiteral("调节麦克风和扬声器音量大小至您需要的大小。")});
    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("麦克风音量:"), sound), 0, 0);
    FMicVolume = VolumeSlider(sound);
    grid->addWidget(FMicVolume, 0, 1);
    FMicMeter = new TPeakMeter(true, sound);
    grid->addWidget(FMicMeter, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("扬声器音量:"), sound), 2, 0);
    FSpeakerVolume = VolumeSlider(sound);
    grid->addWidget(FSpeakerVolume, 2, 1);
    FSpeakerMeter = new TPeakMeter(false, sound);
    grid->addWidget(FSpeakerMeter, 3, 1);
    auto* soundLayout = static_cast<QVBoxLayout*>(sound->layout());
    soundLayout->addLayout(grid);
    soundLayout->addWidget(new QLabel(QStringLiteral("说明："), sound));
    soundLayout->addWidget(new QLabel(QStringLiteral("假如回声很大或没有声音请看帮助，\n帮助中有详细的设置说明。"), sound));
    soundLayout->addStretch();

    QWidget* video = TextPage(FPages, "VTest", {QStringLiteral("调整您的摄像机使下面显示的图像正是您所需要的。")});
    auto* videoRow = new QHBoxLayout;
    FView = new TVideoView(video);
    FView->setFixedSize(240, 180);
    videoRow->addWidget(FView);
    auto* notes = new QVBoxLayout;
    notes->addWidget(new QLabel(QStringLiteral("说明："), video));
    auto* note = new QLabel(QStringLiteral("在光线比较暗的情况下，请把“曝光” 值加大。\n也可以把亮度值加大。"), video);
    note->setWordWrap(true);
    notes->addWidget(note);
    FAdjust = new QPushButton(QStringLiteral("画面调节"), video);
    notes->addWidget(FAdjust);
    notes->addStretch();
    videoRow->addLayout(notes);
    static_cast<QVBoxLayout*>(video->layout())->addLayout(videoRow);

    TextPage(FPages, "Finish",
             {QStringLiteral("“音频和视频调节向导”现在已经运行完毕。"),
              QStringLiteral("如果以后摄像机、扬声器或麦克风出现问题，或者需要更改其他程序中的音频或视频设置，请再次运行此向导。"),
              QStringLiteral("若要关闭该向导，请单击“完成”。")});
    // Finish used as an index, valid because the pages were added in enum order.
    static_cast<QVBoxLayout*>(FPages->widget(Finish)->layout())->addStretch();

    auto* buttons = new QHBoxLayout;
    FBack = new QPushButton(QStringLiteral("< 上一步(&B)"), this);
    FNext = new QPushButton(QStringLiteral("下一步(&N) >"), this);
    FCancel = new QPushButton(QStringLiteral("取消"), this);
    buttons->addStretch();
    buttons->addWidget(FBack);
    buttons->addWidget(FNext);
    buttons->addWidget(FCancel);
    layout->addLayout(buttons);

    // Both tests use *FSources, which belongs to the dialog.
    FSoundTest = new TSoundTest(*FSources, this);
    FPreview = new TCameraPreview(*FSources, FView, this);
    // One peak value drives both meters.
    connect(FSoundTest, &TSoundTest::Peak, this, [this](int peak) {
        FMicMeter->SetValue(peak);
        FSpeakerMeter->SetValue(peak);
    });
    connect(FMicVolume, &QSlider::valueChanged, this, [this](int v) {
        // FMixer exists only while the sound page is shown; elsewhere moving a slider does
        // nothing. Target 1 is the microphone and 0 the speaker, as in EnterSoundTest.
        if (FMixer) FMixer->SetVolume(1, v);
    });
    connect(FSpeakerVolume, &QSlider::valueChanged, this, [this](int v) {
        if (FMixer) FMixer->SetVolume(0, v);
    });
    connect(FBack, &QPushButton::clicked, this, &TAVWizardForm::Back);
    connect(FNext, &QPushButton::clicked, this, &TAVWizardForm::Next);
    connect(FCancel, &QPushButton::clicked, this, &TAVWizardForm::reject);
    connect(FAdjust, &QPushButton::clicked, this, &TAVWizardForm::AdjustPicture);
    resize(460, 330);
    // Enter calls Leave first, which does nothing harmful before anything has started.
    Enter(WelCome);
}

TAVWizardForm::~TAVWizardForm()
{
    // Stops the sound test and preview and closes the mixer before the dialog's members are
    // destroyed.
    Leave();
}

TAVWizardForm::TPage TAVWizardForm::Page() const
{
    return TPage(FPages->currentIndex());
}

bool TAVWizardForm::HasSound() const
{
    // Either optional counts as true when it holds a device.
    return FMicrophones->Device() || FSpeakers->Device();
}

bool TAVWizardForm::HasCamera() const
{
    return FCameras->Device().has_value();
}

void TAVWizardForm::Next()
{
    switch (Page()) {
    case WelCome: Enter(DriverSelect); break;
    // Pages with nothing to test are skipped: a camera with no microphone or speaker goes from
    // DriverSelect to VTest, and no device at all goes straight to Finish.
    case DriverSelect: Enter(HasSound() ? ATest : HasCamera() ? VTest : Finish); break;
    case ATest: Enter(HasCamera() ? VTest : Finish); break;
    case VTest: Enter(Finish); break;
    case Finish:
        // Accepting skips the restore in reject, so the volumes left by the sound test, or by the
        // member's slider moves, stay in place.
        Leave();
        Save();
        accept();
        break;
    }
}

void TAVWizardForm::Back()
{
    switch (Page()) {
    case WelCome: break;
    case DriverSelect: Enter(WelCome); break;
    case ATest: Enter(DriverSelect); break;
    // Back mirrors Next's skipping, so with the same choices each step returns to the page Next
    // came from.
    case VTest: Enter(HasSound() ? ATest : DriverSelect); break;
    case Finish: Enter(HasCamera() ? VTest : HasSound() ? ATest : DriverSelect); break;
    }
}

void TAVWizardForm::Leave()
{
    FSoundTest->Stop();
    FPreview->Stop();
    // Destroying the mixer also removes the Changed connection made in EnterSoundTest, because the
    // sender is gone.
    FMixer.reset();
    // Meters drop to zero so a stopped test leaves no stale level.
    FMicMeter->SetValue(0);
    FSpeakerMeter->SetValue(0);
}

void TAVWizardForm::Enter(TPage page)
{
    Leave();
    FPages->setCurrentIndex(page);
    // WelCome is the only page without Back.
    FBack->setEnabled(page != WelCome);
    FNext->setText(page == Finish ? QStringLiteral("结束") : QStringLiteral("下一步(&N) >"));
    if (page == ATest) EnterSoundTest();
    if (page == VTest) {
        FAdjust->setEnabled(true);
        FPreview->Start(FCameras->Choice());
    }
}

void TAVWizardForm::EnterSoundTest()
{
    const std::string sink = IdOf(FSpeakers), source = IdOf(FMicrophones);
    // A new mixer for the current speaker and microphone each time the page is entered; Leave has
    // released the previous one.
    FMixer = std::make_unique<TAudioSet>(FContext.Mixers(sink, source), nullptr);
    const struct {
        bool Chosen;
        int Target;
        QSlider* Slider;
    } sides[] = {{FMicrophones->Device().has_value(), 1, FMicVolume}, {FSpeakers->Device().has_value(), 0, FSpeakerVolume}};
    for (const auto& s : sides) {
        const bool usable = s.Chosen && FMixer->HasVolume(s.Target);
        s.Slider->setEnabled(usable);
        // A side with no device, or whose mixer has no volume for it, keeps a disabled slider and
        // is left untouched.
        if (!usable) continue;
        bool saved = false;
        // The original is recorded only the first time a sink, source and target is met. Example:
        // entering the page saves a microphone volume of 20000 and sets 32767; going Back and Next
        // finds the record, so 20000 remains the value to restore.
        for (const auto& v : FSaved) saved = saved || (v.Sink == sink && v.Source == source && v.Target == s.Target);
        if (!saved) FSaved.push_back({sink, source, s.Target, FMixer->GetVolume(s.Target)});
        FMixer->SetVolume(s.Target, TestVolume);
    }
    // The volumes are read back after setting, so the sliders show what the mixer actually took.
    LoadSoundVolumes();
    // Changes made elsewhere move the sliders without being written back.
    connect(FMixer.get(), &TAudioSet::Changed, this, &TAVWizardForm::LoadSoundVolumes);
    if (FMicrophones->Device()) {
        std::optional<TDeviceChoice> speaker;
        if (FSpeakers->Device()) speaker = FSpeakers->Choice();
        // The speaker is passed only when one is chosen; without a microphone no test runs and the
        // meters stay at zero.
        FSoundTest->Start(FMicrophones->Choice(), speaker);
    }
}

void TAVWizardForm::LoadSoundVolumes()
{
    if (!FMixer) return;
    const std::pair<QSlider*, int> sliders[] = {{FMicVolume, 1}, {FSpeakerVolume, 0}};
    for (auto [slider, target] : sliders) {
        // Blocks valueChanged, so loading a slider does not write the value back to the mixer.
        const QSignalBlocker block(slider);
        slider->setValue(FMixer->GetVolume(target));
    }
}

void TAVWizardForm::Save()
{
    TAVSettings& settings = FContext.Hub.Settings();
    // The camera goes through StoreCamera with the per-user registry path; the microphone and
    // speaker go straight into the settings.
    StoreCamera(settings, FContext.UserRegistry, FCameras->Choice());
    settings.SetDevice(TDeviceKind::Microphone, FMicrophones->Choice());
    settings.SetDevice(TDeviceKind::Speaker, FSpeakers->Choice());
}

void TAVWizardForm::reject()
{
    Leave();
    // Put back what the sound test changed, newest first.
    for (auto it = FSaved.rbegin(); it != FSaved.rend(); ++it) {
        // Opens a mixer for each record's own pair, since several device pairs may have been
        // tested.
        TAudioSet mixer(FContext.Mixers(it->Sink, it->Source), nullptr);
        mixer.SetVolume(it->Target, it->Value);
    }
    // Cleared so the records are not replayed again.
    FSaved.clear();
    QDialog::reject();
}

void TAVWizardForm::AdjustPicture()
{
    const auto camera = FCameras->Device();
    // With no camera chosen, the button does nothing.
    if (!camera) return;
    auto* dialog = new TfrmPictureAdjust(FContext.VideoControls(camera->Id), this);
    // Opened without blocking and deleted on close; as a child of the wizard it also goes when the
    // wizard does.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
}
