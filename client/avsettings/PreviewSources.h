// The devices the settings windows try out: the chosen microphone, speaker and camera as
// elements, or generated ones (SOLVANE_AV_TEST_SOURCES=1, and in tests).
#pragma once

#include <memory>

#include "client/media/AVSettings.h"

typedef struct _GstElement GstElement;
class TDeviceCatalogue;

class IPreviewSources {
public:
    virtual ~IPreviewSources() = default;
    // nullptr for "none"; throws TMediaError when the device cannot be opened.
    virtual GstElement* Make(TDeviceKind kind, const TDeviceChoice& choice) = 0;
};

class TCatalogueSources : public IPreviewSources {
public:
    explicit TCatalogueSources(TDeviceCatalogue& devices) : FDevices(devices) {}
    GstElement* Make(TDeviceKind kind, const TDeviceChoice& choice) override;

private:
    TDeviceCatalogue& FDevices;
};

// A 1 kHz tone for the microphone, a moving picture for the camera, a silent speaker.
class TGeneratedSources : public IPreviewSources {
public:
    GstElement* Make(TDeviceKind kind, const TDeviceChoice& choice) override;
};

std::unique_ptr<IPreviewSources> MakePreviewSources(TDeviceCatalogue& devices);
