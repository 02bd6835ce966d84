/*
 * Two factories share one interface. TDeviceSources asks the catalogue for elements for the
 * devices stored in the settings; TTestSources makes generated live sources and sound-server
 * sinks. MakeProgramSources picks between them by the environment.
 */
#include "client/media/MediaSources.h"

#include <gst/gst.h>

#include <QByteArray>

#include "client/media/AVSettings.h"
#include "client/media/DeviceCatalogue.h"
#include "client/media/GstSupport.h"

TDeviceSources::TDeviceSources(TDeviceCatalogue& devices, const TAVSettings& settings)
    : FDevices(devices), FSettings(settings)
{
}

GstElement* TDeviceSources::MakeMicrophone(uint32_t)
{
    GstElement* e = FDevices.MakeElement(TDeviceKind::Microphone, FSettings.Device(TDeviceKind::Microphone));
    if (!e) throw TMediaError("no microphone is chosen in AVSet.ini");
    // Small device buffers: the default adds tens of milliseconds.
    if (g_object_class_find_property(G_OBJECT_GET_CLASS(e), "latency-time"))
        g_object_set(e, "latency-time", gint64(10000), "buffer-time", gint64(20000), nullptr);
    return e;
}

GstElement* TDeviceSources::MakeCamera(uint32_t)
{
    return FDevices.MakeElement(TDeviceKind::Camera, FSettings.Device(TDeviceKind::Camera));
}

GstElement* TDeviceSources::MakeSpeaker()
{
    GstElement* e = FDevices.MakeElement(TDeviceKind::Speaker, FSettings.Device(TDeviceKind::Speaker));
    // Unlike the microphone, no speaker is not an error.
    if (!e) return MakeElement("fakesink");  // no speaker chosen: the room plays nowhere
    return e;
}

GstElement* TDeviceSources::MakeMonitor()
{
    // The chosen speaker's monitor, or the default speaker's.
    std::string device = "@DEFAULT_MONITOR@";
    const TDeviceChoice choice = FSettings.Device(TDeviceKind::Speaker);
    // A stored choice with a negative index gives no monitor at all.
    if (choice.Stored && choice.Index < 0) return nullptr;
    // The stored id is used only when that device is present now; otherwise, or with no id, the
    // default monitor stays.
    for (const TDeviceEntry& e : FDevices.Devices(TDeviceKind::Speaker))
        if (!choice.Id.empty() && e.Id == choice.Id) device = e.Id + ".monitor";
    GstElement* e = MakeElement("pulsesrc");
    g_object_set(e, "device", device.c_str(), "latency-time", gint64(10000), "buffer-time", gint64(20000),
                 "provide-clock", FALSE, nullptr);
    // Stamped on arrival by the pipeline's clock: its own stamps lag the microphone's by a
    // varying amount and the mixer would drop them as late.
    gst_util_set_object_arg(G_OBJECT(e), "slave-method", "re-timestamp");
    return e;
}

TTestSources::TTestSources(TSpeaker speaker, bool camera) : FSpeaker(speaker), FCamera(camera) {}

double TTestSources::ToneOf(uint32_t userId)
{
    // User 23 gives 400 + 100 × 3 = 700 Hz; the ten tones repeat every ten ids.
    return 400.0 + 100.0 * (userId % 10);
}

GstElement* TTestSources::MakeMicrophone(uint32_t userId)
{
    GstElement* e = MakeElement("audiotestsrc");
    // is-live makes the tone run at clock pace, like a real device.
    g_object_set(e, "is-live", TRUE, "freq", ToneOf(userId), "volume", 0.5, "samplesperbuffer", 480, nullptr);
    return e;
}

GstElement* TTestSources::MakeCamera(uint32_t)
{
    if (!FCamera) return nullptr;
    GstElement* e = MakeElement("videotestsrc");
    gst_util_set_object_arg(G_OBJECT(e), "pattern", "ball");
    g_object_set(e, "is-live", TRUE, nullptr);
    return e;
}

GstElement* TTestSources::MakeSpeaker()
{
    if (FSpeaker == TSpeaker::Silent) {
        GstElement* e = MakeElement("fakesink");
        // sync makes the fake sink consume at clock pace rather than as fast as data arrives.
        g_object_set(e, "sync", TRUE, nullptr);
        return e;
    }
    return MakeElement("pulsesink");
}

GstElement* TTestSources::MakeMonitor()
{
    // Nothing is played in silent mode, so there is nothing to record.
    if (FSpeaker == TSpeaker::Silent) return nullptr;
    GstElement* e = MakeElement("pulsesrc");
    g_object_set(e, "device", "@DEFAULT_MONITOR@", "latency-time", gint64(10000), "buffer-time", gint64(20000),
                 "provide-clock", FALSE, nullptr);
    gst_util_set_object_arg(G_OBJECT(e), "slave-method", "re-timestamp");
    return e;
}

std::unique_ptr<IMediaSourceFactory> MakeProgramSources(TDeviceCatalogue& devices, const TAVSettings& settings)
{
    // Only the exact value "1" selects test sources, with their defaults: the sound-server speaker
    // and a camera.
    if (qgetenv("SOLVANE_AV_TEST_SOURCES") == "1") return std::make_unique<TTestSources>();
    return std::make_unique<TDeviceSources>(devices, settings);
}
