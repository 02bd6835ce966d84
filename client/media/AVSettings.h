// "AVSet.ini" of the program folder: the devices the wizards chose and the audio profile.
// Each device is stored as the list position the wizards use ("VideoDrvIndex", -1 for none)
// with the device's stable id beside it ("VideoDrvId"), so a device keeps being found when
// others are plugged in before it.
#pragma once

#include <QString>

#include <optional>
#include <string>

#include "client/media/MediaProfile.h"

enum class TDeviceKind { Camera, Microphone, Speaker };

struct TDeviceChoice {
    bool Stored = false;  // false: nothing written yet (the system's default device)
    int Index = 0;        // -1: disabled
    std::string Id;       // empty when the writer knew none
};

// What the capture sends: the microphone, what the computer plays (the speaker's monitor),
// or both mixed. The microphone off is also the mute of the mic.
struct TRecordInputs {
    bool Microphone = true;
    bool Monitor = false;
    bool operator==(const TRecordInputs&) const = default;
};

// The echo canceller, noise suppression and gain control as the member switched them;
// unset: as the profile has them.
struct TDspSwitches {
    std::optional<bool> EchoCancel;
    std::optional<bool> NoiseSuppression;
    std::optional<bool> GainControl;
};

class TAVSettings {
public:
    explicit TAVSettings(QString path);
    // "AVSet.ini" in the program folder.
    static QString DefaultPath();

    TDeviceChoice Device(TDeviceKind kind) const;
    bool SetDevice(TDeviceKind kind, const TDeviceChoice& choice);
    TMediaProfileKind Profile() const;
    bool SetProfile(TMediaProfileKind kind);
    TRecordInputs RecordInputs() const;
    bool SetRecordInputs(const TRecordInputs& inputs);
    TDspSwitches DspSwitches() const;
    bool SetDspSwitches(const TDspSwitches& switches);

    const QString& Path() const { return FPath; }

private:
    QString FPath;
};
