// "高级设置": the mixer's five volumes, the mic boost, the three recording modes, the sound
// processing switches and a live meter of the own microphone, with the desktop's volume
// program and the video device window one click away.
#pragma once

#include <QDialog>
#include <QPointer>

#include <array>
#include <memory>

#include "client/avsettings/VideoDeviceForm.h"

class QCheckBox;
class QPushButton;
class QRadioButton;
class QSlider;
struct TAVWindowsContext;
class IPreviewSources;
class ICaptureInputs;
class TAudioSet;
class TPeakMeter;
class TSoundTest;


// The widget fields start as nullptr and the accessors return them as they stand, with no check.
class TfrmExpertSettings : public QDialog {
    Q_OBJECT
public:
    TfrmExpertSettings(TAVWindowsContext& context, QWidget* parent = nullptr);
    // Declared here and defined elsewhere so the unique_ptr members can hold the forward-declared
    // ICaptureInputs, TAudioSet and IPreviewSources, whose complete types the deleter needs only
    // where the destructor is compiled.
    ~TfrmExpertSettings() override;

    // Index by volume target (0..4).
    QSlider* Slider(int target) const { return FSliders[target]; }
    QCheckBox* Boost() const { return FBoost; }
    QRadioButton* Music() const { return FMusic; }
    QRadioButton* Speech() const { return FSpeech; }
    QRadioButton* Karaoke() const { return FKaraoke; }
    QCheckBox* EchoCancel() const { return FEcho; }
    QCheckBox* NoiseSuppression() const { return FNoise; }
    QCheckBox* GainControl() const { return FGain; }
    TPeakMeter* Meter() const { return FMeter; }
    QPushButton* VolumeProgramButton() const { return FMore; }
    QPushButton* LocalVideoButton() const { return FVideo; }
    TfrmVideoWizzard* VideoWindow() const { return FVideoWindow; }
    // Dereferences FMixer unchecked, so it may only be called while FMixer holds a mixer.
    TAudioSet& Mixer() { return *FMixer; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void Load();
    void LoadVolumes();
    void LoadSwitches();
    void StoreSwitches();
    void OpenVideo();

    // A reference: the context passed to the constructor must outlive the dialog.
    TAVWindowsContext& FContext;
    // Members are destroyed in reverse order, so FSources goes first, then FMixer, then FCapture.
    std::unique_ptr<ICaptureInputs> FCapture;
    std::unique_ptr<TAudioSet> FMixer;
    std::unique_ptr<IPreviewSources> FSources;
    TSoundTest* FSoundTest = nullptr;
    // One slider per volume target; value-initialised so all five start null.
    std::array<QSlider*, 5> FSliders{};
    QCheckBox* FBoost = nullptr;
    QRadioButton* FMusic = nullptr;
    QRadioButton* FSpeech = nullptr;
    QRadioButton* FKaraoke = nullptr;
    QCheckBox* FEcho = nullptr;
    QCheckBox* FNoise = nullptr;
    QCheckBox* FGain = nullptr;
    TPeakMeter* FMeter = nullptr;
    QPushButton* FMore = nullptr;
    QPushButton* FVideo = nullptr;
    // QPointer turns null once the video window is destroyed, so VideoWindow() then returns
    // nullptr instead of a dangling pointer.
    QPointer<TfrmVideoWizzard> FVideoWindow;
};
