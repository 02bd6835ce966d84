// Where the local member's sound and picture come from and where the room's sound goes.
// The program takes its devices from "AVSet.ini"; with SOLVANE_AV_TEST_SOURCES=1 in the
// environment (and in tests) it uses generated sources instead: a tone whose frequency tells
// the member (400 Hz + 100 Hz x (user id mod 10)) and a moving test picture.
#pragma once

#include <cstdint>
#include <memory>

typedef struct _GstElement GstElement;
class TAVSettings;
class TDeviceCatalogue;

class IMediaSourceFactory {
public:
    virtual ~IMediaSourceFactory() = default;
    // A live audio source; throws TMediaError when none can be made.
    virtual GstElement* MakeMicrophone(uint32_t userId) = 0;
    // A live video source, nullptr when there is no camera (audio only).
    virtual GstElement* MakeCamera(uint32_t userId) = 0;
    // The room's playback sink.
    virtual GstElement* MakeSpeaker() = 0;
    // What the computer plays (the speaker's monitor), nullptr when there is nothing to record.
    virtual GstElement* MakeMonitor() { return nullptr; }
};

class TDeviceSources : public IMediaSourceFactory {
public:
    TDeviceSources(TDeviceCatalogue& devices, const TAVSettings& settings);
    GstElement* MakeMicrophone(uint32_t userId) override;
    GstElement* MakeCamera(uint32_t userId) override;
    GstElement* MakeSpeaker() override;
    GstElement* MakeMonitor() override;

private:
    TDeviceCatalogue& FDevices;
    const TAVSettings& FSettings;
};

class TTestSources : public IMediaSourceFactory {
public:
    enum class TSpeaker { SoundServer, Silent };
    explicit TTestSources(TSpeaker speaker = TSpeaker::SoundServer, bool camera = true);
    static double ToneOf(uint32_t userId);

    GstElement* MakeMicrophone(uint32_t userId) override;
    GstElement* MakeCamera(uint32_t userId) override;
    GstElement* MakeSpeaker() override;
    GstElement* MakeMonitor() override;

private:
    TSpeaker FSpeaker;
    bool FCamera;
};

// The program's factory: test sources when SOLVANE_AV_TEST_SOURCES=1, else the devices.
std::unique_ptr<IMediaSourceFactory> MakeProgramSources(TDeviceCatalogue& devices, const TAVSettings& settings);
