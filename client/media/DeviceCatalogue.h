// The capture and playback devices of the system, kept current while devices come and go.
// A device is known by a stable id (the sound server's device name, the camera's device
// path): display names repeat ("Null Output" three times is common).
#pragma once

#include <QObject>

#include <string>
#include <vector>

#include "client/media/AVSettings.h"

typedef struct _GstDevice GstDevice;
typedef struct _GstDeviceMonitor GstDeviceMonitor;
typedef struct _GstElement GstElement;

struct TDeviceEntry {
    TDeviceKind Kind = TDeviceKind::Microphone;
    std::string Id;
    std::string Name;
};

// What a stored choice means among the devices present now.
struct TDevicePick {
    enum { Default, Disabled, Device } What = Default;
    int Position = -1;  // with Device: the position among the devices of that kind
};
// The stored id wins when that device is present; otherwise the stored position. Nothing
// stored: the system's default (for a camera the first one). A position past the end means
// disabled for a camera (the video settings store the count for "禁用") and the default device
// for sound.
TDevicePick PickDevice(const std::vector<std::string>& ids, const TDeviceChoice& choice, TDeviceKind kind);

class TDeviceCatalogue : public QObject {
    Q_OBJECT
public:
    explicit TDeviceCatalogue(QObject* parent = nullptr);
    ~TDeviceCatalogue() override;

    // The devices of that kind in system order.
    std::vector<TDeviceEntry> Devices(TDeviceKind kind) const;
    // An element for the stored choice: nullptr for disabled (or no camera); for the default
    // sound device a plain server source or sink. Throws TMediaError when it cannot be made.
    GstElement* MakeElement(TDeviceKind kind, const TDeviceChoice& choice) const;

Q_SIGNALS:
    // A device was plugged in or removed.
    void Changed();

private Q_SLOTS:
    void Refresh();

private:
    GstDeviceMonitor* FMonitor = nullptr;
    std::vector<std::pair<TDeviceEntry, GstDevice*>> FDevices;
};
