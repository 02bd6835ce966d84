// "AVSet.ini" of the program folder: the devices the wizards chose and the audio profile.
// Each device is stored as the list position the wizards use ("VideoDrvIndex", -1 for none)
// with the device's stable id beside it ("VideoDrvId"), so a device keeps being found when
// others are plugged in before it.
#pragma once

#include <QString>

#include <string>

#include "client/media/MediaProfile.h"

enum class TDeviceKind { Camera, Microphone, Speaker };

struct TDeviceChoice {
    bool Stored = false;  // false: nothing written yet (the system's default device)
    int Index = 0;        // -1: disabled
    std::string Id;       // empty when the writer knew none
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

    const QString& Path() const { return FPath; }

private:
    QString FPath;
};
