/*
 * Hands the settings windows a GStreamer element per device kind: TCatalogueSources passes the
 * request to the device catalogue, TGeneratedSources builds test elements, and MakePreviewSources
 * picks the latter only when SOLVANE_AV_TEST_SOURCES is exactly "1".
 */
#include "client/avsettings/PreviewSources.h"

#include <QByteArray>

#include "client/media/DeviceCatalogue.h"
#include "client/media/GstSupport.h"

GstElement* TCatalogueSources::Make(TDeviceKind kind, const TDeviceChoice& choice)
{
    return FDevices.MakeElement(kind, choice);
}

GstElement* TGeneratedSources::Make(TDeviceKind kind, const TDeviceChoice& choice)
{
    // A stored choice with a negative index gets nullptr, the interface's "none"; any other choice
    // gets the same generated element, whatever device it names.
    if (choice.Stored && choice.Index < 0) return nullptr;
    GstElement* e = nullptr;
    switch (kind) {
    case TDeviceKind::Microphone:
        e = MakeElement("audiotestsrc");
        g_object_set(e, "is-live", TRUE, "freq", 1000.0, "volume", 0.5, "samplesperbuffer", 480, nullptr);
        break;
    case TDeviceKind::Camera:
        e = MakeElement("videotestsrc");
        gst_util_set_object_arg(G_OBJECT(e), "pattern", "ball");
        g_object_set(e, "is-live", TRUE, nullptr);
        break;
    case TDeviceKind::Speaker:
        e = MakeElement("fakesink");
        g_object_set(e, "sync", TRUE, nullptr);
        break;
    }
    return e;
}

std::unique_ptr<IPreviewSources> MakePreviewSources(TDeviceCatalogue& devices)
{
    if (qgetenv("SOLVANE_AV_TEST_SOURCES") == "1") return std::make_unique<TGeneratedSources>();
    return std::make_unique<TCatalogueSources>(devices);
}
