/*
 * Turns failing GStreamer calls into TMediaError with a readable message, sets states and waits
 * for them, formats bus errors and warnings for the log, and installs a probe that drops upstream
 * reconfigure events before they reach a pulsesrc.
 */
#include "client/media/GstSupport.h"

#include <string_view>

#include "shared/APIUtils.h"

namespace {

GstPadProbeReturn DropReconfigure(GstPad*, GstPadProbeInfo* info, gpointer)
{
    GstEvent* event = GST_PAD_PROBE_INFO_EVENT(info);
    // Only reconfigure events are dropped; every other upstream event passes on.
    return event && GST_EVENT_TYPE(event) == GST_EVENT_RECONFIGURE ? GST_PAD_PROBE_DROP : GST_PAD_PROBE_OK;
}

}  // namespace

GstElement* MakeElement(const char* factory, const char* name)
{
    GstElement* e = gst_element_factory_make(factory, name);
    if (!e) throw TMediaError(std::string("GStreamer element missing: ") + factory);
    return e;
}

GstElement* ParseBin(const std::string& description)
{
    GError* error = nullptr;
    // FALSE makes no ghost pads for unlinked pads. The fatal-errors flag makes the parser fail
    // outright instead of returning a partly built bin.
    GstElement* bin = gst_parse_bin_from_description_full(description.c_str(), FALSE, nullptr,
                                                          GST_PARSE_FLAG_FATAL_ERRORS, &error);
    if (!bin || error) {
        std::string what = error ? error->message : "unknown";
        if (error) g_error_free(error);
        // A bin that comes back together with an error is discarded as well.
        if (bin) gst_object_unref(bin);
        throw TMediaError("media pipeline cannot be built: " + what);
    }
    return bin;
}

GstElement* ChildOf(GstElement* bin, const char* name)
{
    GstElement* child = gst_bin_get_by_name(GST_BIN(bin), name);
    if (!child) throw TMediaError(std::string("media pipeline has no element ") + name);
    // gst_bin_get_by_name adds a reference; dropping it at once leaves the caller a borrowed
    // pointer that is valid while bin holds the child.
    gst_object_unref(child);  // the bin keeps it alive
    return child;
}

bool ChangeState(GstElement* element, GstState state)
{
    if (gst_element_set_state(element, state) == GST_STATE_CHANGE_FAILURE) return false;
    GstState now = GST_STATE_VOID_PENDING;
    // Waits up to 5 s; only FAILURE counts as failure, so an ASYNC result left by the timeout or a
    // NO_PREROLL result still returns true.
    return gst_element_get_state(element, &now, nullptr, 5 * GST_SECOND) != GST_STATE_CHANGE_FAILURE;
}

void LogBusProblem(GstMessage* message)
{
    GError* error = nullptr;
    gchar* debug = nullptr;
    const bool isError = GST_MESSAGE_TYPE(message) == GST_MESSAGE_ERROR;
    if (isError) gst_message_parse_error(message, &error, &debug);
    else gst_message_parse_warning(message, &error, &debug);
    std::string line = isError ? "Media error from " : "Media warning from ";
    line += GST_OBJECT_NAME(GST_MESSAGE_SRC(message));
    line += ": ";
    line += error ? error->message : "";
    if (debug) {
        line += " (";
        line += debug;
        line += ")";
    }
    WriteLog(line);
    if (error) g_error_free(error);
    g_free(debug);
}

void ShieldFromReconfigure(GstElement* source)
{
    GstElementFactory* factory = gst_element_get_factory(source);
    // Compared against the factory's name; any other source returns unchanged.
    if (!factory || std::string_view(GST_OBJECT_NAME(factory)) != "pulsesrc") return;
    TGstPtr<GstPad> pad(gst_element_get_static_pad(source, "src"));
    TGstPtr<GstPad> peer(pad ? gst_pad_get_peer(pad.get()) : nullptr);
    // The probe goes on the peer, the downstream pad linked to the source. An unlinked source or a
    // missing pad gets no probe.
    if (peer) gst_pad_add_probe(peer.get(), GST_PAD_PROBE_TYPE_EVENT_UPSTREAM, DropReconfigure, nullptr, nullptr);
}
