// "音频和视频调节向导": welcome, the choice of camera, microphone and speaker, the sound test
// with its two meters and volumes, the camera test and the end, which stores the choices.
// "取消" (or closing the window) puts back the volumes the sound test changed.
#pragma once

#include <QDialog>

#include <memory>
#include <string>
#include <vector>

class QLabel;
class QPushButton;
class QSlider;
class QStackedWidget;
struct TAVWindowsContext;
class IPreviewSources;
class TAudioSet;
class TCameraPreview;
class TDeviceCombo;
class TPeakMeter;
class TSoundTest;
class TVideoView;

class TAVWizardForm : public QDialog {
    Q_OBJECT
public:
    enum TPage { WelCome, DriverSelect, ATest, VTest, Finish };

    TAVWizardForm(TAVWindowsContext& context, QWidget* parent = nullptr);
    ~TAVWizardForm() override;

    TPage Page() const;
    void Next();
    void Back();

    QPushButton* BackButton() const { return FBack; }
    QPushButton* NextButton() const { return FNext; }
    QPushButton* CancelButton() const { return FCancel; }
    TDeviceCombo* Cameras() const { return FCameras; }
    TDeviceCombo* Microphones() const { return FMicrophones; }
    TDeviceCombo* Speakers() const { return FSpeakers; }
    QSlider* MicrophoneVolume() const { return FMicVolume; }
    QSlider* SpeakerVolume() const { return FSpeakerVolume; }
    TPeakMeter* MicrophoneMeter() const { return FMicMeter; }
    TPeakMeter* SpeakerMeter() const { return FSpeakerMeter; }
    TVideoView* Preview() const { return FView; }
    QPushButton* AdjustButton() const { return FAdjust; }

    void reject() override;

private:
    struct TSavedVolume {
        std::string Sink;
        std::string Source;
        int Target;
        int Value;
    };
    void Enter(TPage page);
    void Leave();
    void EnterSoundTest();
    void LoadSoundVolumes();
    void Save();
    void AdjustPicture();
    bool HasSound() const;
    bool HasCamera() const;

    TAVWindowsContext& FContext;
    std::unique_ptr<IPreviewSources> FSources;
    QStackedWidget* FPages = nullptr;
    QPushButton* FBack = nullptr;
    QPushButton* FNext = nullptr;
    QPushButton* FCancel = nullptr;
    TDeviceCombo* FCameras = nullptr;
    TDeviceCombo* FMicrophones = nullptr;
    TDeviceCombo* FSpeakers = nullptr;
    QSlider* FMicVolume = nullptr;
    QSlider* FSpeakerVolume = nullptr;
    TPeakMeter* FMicMeter = nullptr;
    TPeakMeter* FSpeakerMeter = nullptr;
    TVideoView* FView = nullptr;
    QPushButton* FAdjust = nullptr;
    std::unique_ptr<TAudioSet> FMixer;
    TSoundTest* FSoundTest = nullptr;
    TCameraPreview* FPreview = nullptr;
    // The volumes as they were before the sound test first changed them.
    std::vector<TSavedVolume> FSaved;
};
