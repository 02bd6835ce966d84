/*
 * Builds small GStreamer pipelines around source elements from IPreviewSources: a sound test that
 * meters and optionally plays back a microphone, and a camera preview scaled for a video view.
 * Appsink callbacks run on the streaming thread and hand peaks and frames to the Qt thread through
 * queued invokeMethod calls. Each Start first stops any running pipeline; Stop sets the pipeline
 * to NULL, releases it and clears the pointer.
 */
#include "client/avsettings/DeviceTests.h"

#include <gst/app/gstappsink.h>
#include <gst/gst.h>

#include <QImage>
#include <QMetaObject>

#include "client/avsettings/PeakMeter.h"
#include "client/avsettings/PreviewSources.h"
#include "client/media/ElementMessages.h"
#include "client/media/GstSupport.h"
#include "client/media/VideoView.h"
#include "shared/APIUtils.h"

namespace {

// As a sync handler this sees every bus message on the posting thread; errors and warnings are
// logged and all messages are dropped, so none pile up on the bus.
GstBusSyncReply OnBus(GstBus*, GstMessage* message, gpointer)
{
    const auto type = GST_MESSAGE_TYPE(message);
    if (type == GST_MESSAGE_ERROR || type == GST_MESSAGE_WARNING) LogBusProblem(message);
    gst_message_unref(message);
    return GST_BUS_DROP;
}

GstFlowReturn OnSoundSample(GstAppSink* sink, gpointer data)
{
    GstSample* sample = gst_app_sink_pull_sample(sink);
    if (!sample) return GST_FLOW_OK;
    GstMapInfo map;
    GstBuffer* buffer = gst_sample_get_buffer(sample);
    // The buffer is measured while mapped and unmapped before the peak is passed on.
    if (buffer && gst_buffer_map(buffer, &map, GST_MAP_READ)) {
        const int peak = BufferPeak({map.data, map.size}, 16, 1);
        gst_buffer_unmap(buffer, &map);
        static_cast<TSoundTest*>(data)->ReportPeak(peak);
    }
    gst_sample_unref(sample);
    return GST_FLOW_OK;
}

GstFlowReturn OnVideoSample(GstAppSink* sink, gpointer data)
{
    GstSample* sample = gst_app_sink_pull_sample(sink);
    if (!sample) return GST_FLOW_OK;
    QImage image = SampleToImage(sample);
    gst_sample_unref(sample);
    // A frame that could not be converted is skipped.
    if (!image.isNull()) static_cast<TCameraPreview*>(data)->ReportFrame(image);
    return GST_FLOW_OK;
}

// Builds description around the given source (and sink) elements; nullptr on failure.
GstElement* Assemble(const std::string& description, GstElement* source, const char* sourceTarget,
                     GstElement* sink, const char* sinkSource)
{
    // Assemble takes ownership of source and sink on every path: on failure before they join the
    // bin, their floating reference is sunk and dropped so they are freed.
    GError* error = nullptr;
    GstElement* pipeline = gst_parse_launch_full(description.c_str(), nullptr, GST_PARSE_FLAG_FATAL_ERRORS, &error);
    if (!pipeline || error || !GST_IS_PIPELINE(pipeline)) {
        WriteLog(std::string("Device test cannot be built: ") + (error ? error->message : "unknown"));
        if (error) g_error_free(error);
        if (pipeline) gst_object_unref(pipeline);
        gst_object_unref(gst_object_ref_sink(source));
        if (sink) gst_object_unref(gst_object_ref_sink(sink));
        return nullptr;
    }
    // Once added, the bin owns the elements, so unreffing the pipeline on a link failure frees
    // them too.
    gst_bin_add(GST_BIN(pipeline), source);
    bool linked = gst_element_link(source, ChildOf(pipeline, sourceTarget));
    if (sink) {
        gst_bin_add(GST_BIN(pipeline), sink);
        linked = linked && gst_element_link(ChildOf(pipeline, sinkSource), sink);
    }
    if (!linked) {
        gst_object_unref(pipeline);
        return nullptr;
    }
    TGstPtr<GstBus> bus(gst_element_get_bus(pipeline));
    gst_bus_set_sync_handler(bus.get(), OnBus, nullptr, nullptr);
    return pipeline;
}

void Dispose(GstElement*& pipeline)
{
    if (!pipeline) return;
    // Going to NULL before the unref releases the devices; clearing the pointer makes Running
    // false and a second Stop harmless.
    gst_element_set_state(pipeline, GST_STATE_NULL);
    gst_object_unref(pipeline);
    pipeline = nullptr;
}

}  // namespace

TSoundTest::TSoundTest(IPreviewSources& sources, QObject* parent) : QObject(parent), FSources(sources) {}

TSoundTest::~TSoundTest()
{
    Stop();
}

bool TSoundTest::Start(const TDeviceChoice& microphone, const std::optional<TDeviceChoice>& speaker)
{
    // A running test is replaced rather than doubled.
    Stop();
    FError.clear();
    GstElement* mic = nullptr;
    GstElement* out = nullptr;
    try {
        mic = FSources.Make(TDeviceKind::Microphone, microphone);
        if (mic && speaker) out = FSources.Make(TDeviceKind::Speaker, *speaker);
    } catch (const TMediaError& e) {
        FError = e.what();
    }
    if (!mic) {
        // The speaker element was made but cannot be used without a microphone, so its floating
        // reference is sunk and dropped.
        if (out) gst_object_unref(gst_object_ref_sink(out));
        if (FError.empty()) FError = "no microphone";
        return false;
    }
    // Converts to 48 kHz mono S16LE and splits it: the meter branch has a small leaky queue and a
    // dropping appsink, so metering never holds up the stream.
    std::string d = "audioconvert name=in ! audioresample ! audio/x-raw,format=S16LE,rate=48000,channels=1 ! tee name=t "
                    "t. ! queue leaky=downstream max-size-buffers=8 ! appsink name=meter sync=false max-buffers=4 drop=true ";
    // The playback branch ends at "back", which Assemble links to the speaker element.
    if (out) d += "t. ! queue leaky=downstream ! audioconvert ! audioresample name=back ";
    FPipeline = Assemble(d, mic, "in", out, "back");
    if (!FPipeline) {
        FError = "the sound test cannot be built";
        return false;
    }
    GstAppSinkCallbacks callbacks{};
    callbacks.new_sample = OnSoundSample;
    // this is the callback's user data; the destructor's Stop ends the pipeline before this object
    // goes.
    gst_app_sink_set_callbacks(GST_APP_SINK(ChildOf(FPipeline, "meter")), &callbacks, this, nullptr);
    // A failed state change frees the pipeline and replaces any earlier reason in FError.
    if (!ChangeState(FPipeline, GST_STATE_PLAYING)) {
        Stop();
        FError = "the microphone or the speaker is busy or missing";
        return false;
    }
    return true;
}

void TSoundTest::Stop()
{
    Dispose(FPipeline);
}

void TSoundTest::ReportPeak(int peak)
{
    // Peak is emitted on the thread this object lives in, not the streaming thread.
    QMetaObject::invokeMethod(this, [this, peak] { Q_EMIT Peak(peak); }, Qt::QueuedConnection);
}

TCameraPreview::TCameraPreview(IPreviewSources& sources, TVideoView* view, QObject* parent)
    : QObject(parent), FSources(sources), FView(view)
{
}

TCameraPreview::~TCameraPreview()
{
    Stop();
}

// Camera failures are only logged; the caller learns just false.
bool TCameraPreview::Start(const TDeviceChoice& camera)
{
    Stop();
    GstElement* source = nullptr;
    try {
        source = FSources.Make(TDeviceKind::Camera, camera);
    } catch (const TMediaError& e) {
        WriteLog(std::string("Camera preview: ") + e.what());
    }
    if (!source) return false;
    // The view always gets 320x240 BGRx frames with square pixels.
    FPipeline = Assemble("videoconvert name=in ! videoscale ! video/x-raw,format=BGRx,width=320,height=240,"
                         "pixel-aspect-ratio=1/1 ! appsink name=view max-buffers=2 drop=true sync=false",
                         source, "in", nullptr, nullptr);
    if (!FPipeline) return false;
    GstAppSinkCallbacks callbacks{};
    callbacks.new_sample = OnVideoSample;
    gst_app_sink_set_callbacks(GST_APP_SINK(ChildOf(FPipeline, "view")), &callbacks, this, nullptr);
    if (!ChangeState(FPipeline, GST_STATE_PLAYING)) {
        Stop();
        return false;
    }
    return true;
}

void TCameraPreview::Stop()
{
    Dispose(FPipeline);
    // The view is cleared on every Stop, including the one inside a failed Start; FView is a
    // QPointer, so a deleted view is skipped.
    if (FView) FView->Clear();
}

void TCameraPreview::ReportFrame(const QImage& frame)
{
    QMetaObject::invokeMethod(this, [this, frame] {
        // Frames queued before Stop can arrive after it; checking FPipeline keeps them from
        // refilling a cleared view.
        if (FView && FPipeline) FView->SetFrame(frame);
    }, Qt::QueuedConnection);
}
