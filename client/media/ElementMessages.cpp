/*
 * Keeps a map from element to message handler under one mutex, so Dispatch can hand a bus message
 * to whichever handler registered the message's source element. AddMeters registers two such
 * handlers that turn level and spectrum reports into listener calls. SampleToImage converts
 * appsink samples into Qt pictures that own their pixels.
 */
#include "client/media/ElementMessages.h"

#include <gst/video/video.h>

#include <algorithm>
#include <cmath>
#include <vector>

void TElementMessages::Add(GstElement* source, THandler handler)
{
    std::lock_guard lock(FLock);
    // Keyed by the element as a GstObject, which is what GST_MESSAGE_SRC yields in Dispatch; a
    // second Add for the same element replaces the earlier handler.
    FHandlers[GST_OBJECT(source)] = std::move(handler);
}

void TElementMessages::Remove(GstElement* source)
{
    std::lock_guard lock(FLock);
    FHandlers.erase(GST_OBJECT(source));
}

bool TElementMessages::Dispatch(GstMessage* message)
{
    std::lock_guard lock(FLock);
    auto it = FHandlers.find(GST_MESSAGE_SRC(message));
    if (it == FHandlers.end()) return false;
    // The handler runs with the non-recursive mutex held, so it must not call Add, Remove or
    // Dispatch on this router, or the thread locks itself.
    it->second(message);
    return true;
}

namespace {

// The largest of a per-channel list of decibels ("peak" of the level meter).
double MaxOfChannels(const GValue* v)
{
    // Starting at minus infinity means a null value, an empty list or an unknown type all return
    // -INFINITY.
    double best = -INFINITY;
    if (!v) return best;
    G_GNUC_BEGIN_IGNORE_DEPRECATIONS
    if (G_VALUE_HOLDS(v, g_value_array_get_type())) {
        auto* arr = static_cast<GValueArray*>(g_value_get_boxed(v));
        for (guint i = 0; arr && i < arr->n_values; ++i)
            best = std::max(best, g_value_get_double(g_value_array_get_nth(arr, i)));
    } else if (GST_VALUE_HOLDS_LIST(v)) {
        for (guint i = 0; i < gst_value_list_get_size(v); ++i)
            best = std::max(best, g_value_get_double(gst_value_list_get_value(v, i)));
    }
    G_GNUC_END_IGNORE_DEPRECATIONS
    return best;
}

std::vector<float> Magnitudes(const GValue* v)
{
    std::vector<float> out;
    // Anything but a value list, such as a missing "magnitude" field, gives an empty vector.
    if (!v || !GST_VALUE_HOLDS_LIST(v)) return out;
    const guint n = gst_value_list_get_size(v);
    out.reserve(n);
    for (guint i = 0; i < n; ++i) out.push_back(g_value_get_float(gst_value_list_get_value(v, i)));
    return out;
}

}  // namespace

void TElementMessages::AddMeters(GstElement* level, GstElement* spectrum, std::function<IMediaListener*()> listener)
{
    // listener is called on each message rather than once here, so the receiver can change, or be
    // absent (nullptr), between reports.
    Add(level, [listener](GstMessage* m) {
        const GstStructure* s = gst_message_get_structure(m);
        if (!s || !gst_structure_has_name(s, "level")) return;
        if (IMediaListener* l = listener()) l->MediaLevel(PeakToVolume(MaxOfChannels(gst_structure_get_value(s, "peak"))));
    });
    Add(spectrum, [listener](GstMessage* m) {
        const GstStructure* s = gst_message_get_structure(m);
        if (!s || !gst_structure_has_name(s, "spectrum")) return;
        const std::vector<float> bands = Magnitudes(gst_structure_get_value(s, "magnitude"));
        if (IMediaListener* l = listener()) l->MediaSpectrum(BandsToSpectrum(bands));
    });
}

QImage SampleToImage(GstSample* sample)
{
    GstVideoInfo info;
    GstCaps* caps = gst_sample_get_caps(sample);
    GstBuffer* buffer = gst_sample_get_buffer(sample);
    if (!caps || !buffer || !gst_video_info_from_caps(&info, caps)) return {};
    // Only BGRx is converted; any other format, or missing caps or buffer, gives a null QImage.
    if (GST_VIDEO_INFO_FORMAT(&info) != GST_VIDEO_FORMAT_BGRx) return {};
    GstVideoFrame frame;
    if (!gst_video_frame_map(&frame, &info, buffer, GST_MAP_READ)) return {};
    const QImage view(static_cast<const uchar*>(GST_VIDEO_FRAME_PLANE_DATA(&frame, 0)), GST_VIDEO_FRAME_WIDTH(&frame),
                      GST_VIDEO_FRAME_HEIGHT(&frame), GST_VIDEO_FRAME_PLANE_STRIDE(&frame, 0), QImage::Format_RGB32);
    // view points into the mapped buffer, so a deep copy is taken before unmapping. On
    // little-endian machines RGB32 is laid out B, G, R, unused, matching BGRx.
    QImage copy = view.copy();
    gst_video_frame_unmap(&frame);
    return copy;
}
