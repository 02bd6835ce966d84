/*
 * Builds and runs the program's playback pipeline: a silent live test source feeds an audiomixer
 * named mix, then the room volume and the echo probe, then the speaker sink from the source
 * factory. Start builds the pipeline lazily and rebuilds it around a clocked fakesink when the
 * speaker cannot reach PLAYING. AddBranch starts the pipeline on demand and links each received
 * bin's src pad to a new mixer request pad; RemoveBranch releases that pad before it stops the
 * bin. A synchronous bus handler sends element messages to TElementMessages, logs errors and
 * warnings, and queues latency recalculation to the Qt context's thread. Volume and mute live in
 * fields and are applied again on every build.
 */
#include "client/media/PlaybackMixer.h"

#include <gst/gst.h>

#include <algorithm>

#include <QMetaObject>

#include "client/media/ElementMessages.h"
#include "client/media/GstSupport.h"
#include "client/media/MediaSources.h"
#include "shared/APIUtils.h"

namespace {

// Heap-held context for the sync bus handler. The pipeline pointer here takes no reference.
// DeleteBusContext, registered as the handler's destroy notify, frees the struct when the handler
// is replaced or the bus goes away.
struct TBusContext {
    TElementMessages* Messages;
    QObject* Context;
    GstElement* Pipeline;
};

// Runs on whichever thread posts the message. Every message is consumed: it is unreffed and
// GST_BUS_DROP is returned, so nothing is left queued on the bus afterwards.
GstBusSyncReply OnBusMessage(GstBus*, GstMessage* message, gpointer data)
{
    auto* ctx = static_cast<TBusContext*>(data);
    switch (GST_MESSAGE_TYPE(message)) {
    case GST_MESSAGE_ELEMENT: ctx->Messages->Dispatch(message); break;
    case GST_MESSAGE_ERROR:
    case GST_MESSAGE_WARNING: LogBusProblem(message); break;
    case GST_MESSAGE_LATENCY: {
        // A branch joined or left: the mix waits as long as its slowest input needs.
        GstElement* pipeline = ctx->Pipeline;
        // Recalculating inside a sync handler would run on a streaming thread. Queuing the call to
        // Context runs it later, on that object's thread.
        QMetaObject::invokeMethod(ctx->Context, [pipeline] { gst_bin_recalculate_latency(GST_BIN(pipeline)); },
                                  Qt::QueuedConnection);
        break;
    }
    default: break;
    }
    // Returning GST_BUS_DROP hands the message's ownership to the handler, so the handler must
    // unref it here.
    gst_message_unref(message);
    return GST_BUS_DROP;
}

void DeleteBusContext(gpointer data)
{
    delete static_cast<TBusContext*>(data);
}

}  // namespace

TPlaybackMixer::TPlaybackMixer(IMediaSourceFactory& sources, TElementMessages& messages, std::string probeName,
                               QObject* context)
    : FSources(sources), FMessages(messages), FProbeName(std::move(probeName)), FContext(context)
{
}

// The pipeline goes to NULL before its sync handler is cleared, so messages posted while it stops
// still find their context. Clearing the handler then frees the TBusContext through
// DeleteBusContext.
TPlaybackMixer::~TPlaybackMixer()
{
    if (!FPipeline) return;
    gst_element_set_state(FPipeline, GST_STATE_NULL);
    TGstPtr<GstBus> bus(gst_element_get_bus(FPipeline));
    gst_bus_set_sync_handler(bus.get(), nullptr, nullptr, nullptr);
    gst_object_unref(FPipeline);
}

// Takes ownership of sink. On each failure path the sink is released, either directly or with the
// pipeline it was already added to. The caller gets a pipeline in the NULL state.
GstElement* TPlaybackMixer::Build(GstElement* sink)
{
    // The mix is produced in 5 ms steps (its default is 10 ms): a stream waits at most one
    // step for the mix it joins.
    const std::string description = std::string("audiotestsrc is-live=true wave=silence samplesperbuffer=240 ! ")
                                    + MixCaps + " ! audiomixer name=mix output-buffer-duration=5000000 ! " + MixCaps
                                    + " ! volume name=roomvolume ! webrtcechoprobe name=" + FProbeName;
    GError* error = nullptr;
    // At 48 kHz, 240 samples per buffer is 5 ms of silence, which matches the mixer's 5,000,000 ns
    // output step. The fatal-errors flag makes any parse error return no pipeline rather than a
    // partly built one.
    GstElement* pipeline = gst_parse_launch_full(description.c_str(), nullptr, GST_PARSE_FLAG_FATAL_ERRORS, &error);
    // A missing pipeline and a set error both count as failure, and whatever was created is
    // released before the throw.
    if (!pipeline || error) {
        std::string what = error ? error->message : "unknown";
        if (error) g_error_free(error);
        if (pipeline) gst_object_unref(pipeline);
        gst_object_unref(sink);
        throw TMediaError("playback pipeline cannot be built: " + what);
    }
    gst_bin_add(GST_BIN(pipeline), sink);
    if (!gst_element_link(ChildOf(pipeline, FProbeName.c_str()), sink)) {
        gst_object_unref(pipeline);
        throw TMediaError("playback sink cannot be linked");
    }
    // The sink's default processing deadline adds 20 ms to every stream.
    if (g_object_class_find_property(G_OBJECT_GET_CLASS(sink), "processing-deadline"))
        g_object_set(sink, "processing-deadline", guint64(2 * GST_MSECOND), nullptr);
    // 10 ms in the sound server in 5 ms periods: 20 ms cost another 10 ms of delay on every
    // stream, and the mix is ready in 5 ms steps.
    if (g_object_class_find_property(G_OBJECT_GET_CLASS(sink), "buffer-time"))
        g_object_set(sink, "buffer-time", gint64(10000), "latency-time", gint64(5000), nullptr);
    // Applies the remembered volume and mute, so a rebuilt pipeline, the fakesink fallback
    // included, keeps the room's settings.
    g_object_set(ChildOf(pipeline, "roomvolume"), "volume", FVolume, "mute", gboolean(FMuted), nullptr);
    TGstPtr<GstBus> bus(gst_element_get_bus(pipeline));
    // Installed last, after every step that can throw, so a failed build never leaves a context
    // attached to a bus.
    gst_bus_set_sync_handler(bus.get(), OnBusMessage, new TBusContext{&FMessages, FContext, pipeline},
                             DeleteBusContext);
    return pipeline;
}

void TPlaybackMixer::Start()
{
    if (FPipeline) return;
    GstElement* sink = FSources.MakeSpeaker();
    // The factory name is read now because the failure path below releases the pipeline, and with
    // it the sink, before the name is logged.
    const std::string sinkFactory = GST_OBJECT_NAME(gst_element_get_factory(sink));
    GstElement* pipeline = Build(sink);
    // If the real sink cannot reach PLAYING, the whole pipeline is dropped and rebuilt around a
    // fakesink with sync on, so the mix still advances at clock speed. Only when that rebuild
    // fails as well does Start throw, and FPipeline then stays null.
    if (!ChangeState(pipeline, GST_STATE_PLAYING)) {
        gst_element_set_state(pipeline, GST_STATE_NULL);
        gst_object_unref(pipeline);
        WriteLog("Media: the sound output cannot be opened (" + sinkFactory + "); the room plays silently");
        GstElement* silent = MakeElement("fakesink");
        g_object_set(silent, "sync", TRUE, nullptr);
        pipeline = Build(silent);
        if (!ChangeState(pipeline, GST_STATE_PLAYING)) {
            gst_element_set_state(pipeline, GST_STATE_NULL);
            gst_object_unref(pipeline);
            throw TMediaError("playback pipeline cannot start");
        }
        FSoundServer = false;
    } else {
        // Only a pulsesink counts as the sound server. Any other working sink reports false, and
        // so does the fakesink fallback.
        FSoundServer = sinkFactory == "pulsesink";
    }
    // Set only after PLAYING succeeded, so Running() is never true for a pipeline that failed to
    // start.
    FPipeline = pipeline;
}

void TPlaybackMixer::SetVolume(double volume)
{
    // For example, 1.4 becomes 1.0 and -0.2 becomes 0.0. The value is kept even without a
    // pipeline, and Build applies it later.
    FVolume = std::clamp(volume, 0.0, 1.0);
    if (FPipeline) g_object_set(ChildOf(FPipeline, "roomvolume"), "volume", FVolume, nullptr);
}

void TPlaybackMixer::SetMuted(bool muted)
{
    FMuted = muted;
    if (FPipeline) g_object_set(ChildOf(FPipeline, "roomvolume"), "mute", gboolean(FMuted), nullptr);
}

// May throw from Start before anything is added. The bin joins the pipeline before it is linked.
// If linking fails, the request pad is released and the bin removed again, so the mixer keeps no
// orphan pad.
void TPlaybackMixer::AddBranch(GstElement* bin)
{
    Start();
    GstElement* mix = ChildOf(FPipeline, "mix");
    gst_bin_add(GST_BIN(FPipeline), bin);
    TGstPtr<GstPad> src(gst_element_get_static_pad(bin, "src"));
    GstPad* sinkPad = gst_element_request_pad_simple(mix, "sink_%u");
    if (!src || !sinkPad || gst_pad_link(src.get(), sinkPad) != GST_PAD_LINK_OK) {
        if (sinkPad) {
            gst_element_release_request_pad(mix, sinkPad);
            gst_object_unref(sinkPad);
        }
        gst_bin_remove(GST_BIN(FPipeline), bin);
        throw TMediaError("stream cannot join the playback mix");
    }
    // The mixer keeps its own reference to the request pad, so the reference returned by the
    // request is dropped here.
    gst_object_unref(sinkPad);
    // Brings the bin to the running pipeline's state. If that fails, RemoveBranch undoes both the
    // link and the add before the throw.
    if (!gst_element_sync_state_with_parent(bin)) {
        RemoveBranch(bin);
        throw TMediaError("stream cannot start");
    }
}

// Does nothing without a pipeline. The mixer pad is found as the peer of the bin's src pad, so a
// bin that never got linked is only stopped and removed.
void TPlaybackMixer::RemoveBranch(GstElement* bin)
{
    if (!FPipeline) return;
    GstElement* mix = ChildOf(FPipeline, "mix");
    TGstPtr<GstPad> src(gst_element_get_static_pad(bin, "src"));
    if (src) {
        if (TGstPtr<GstPad> peer{gst_pad_get_peer(src.get())}) {
            // Releasing the mixer's pad first wakes a push waiting inside the mixer.
            gst_element_release_request_pad(mix, peer.get());
        }
    }
    gst_element_set_state(bin, GST_STATE_NULL);
    gst_bin_remove(GST_BIN(FPipeline), bin);
}
