/*
 * Builds one GStreamer pipeline from a parse-launch description: the microphone (mixed with the
 * monitor when there is one), optional processing, the level and spectrum analysers, and Opus RTP,
 * plus, when there is a camera, VP8 RTP and a preview appsink. All streams meet in an rtpfunnel
 * feeding the tee named "net". Each Attach hangs a queue and udpsink off a new tee pad, starting
 * the pipeline for the first one, and Detach removes it, stopping the pipeline with the last.
 * Analyser messages go from the bus sync handler through TElementMessages and TCaptureMeters, and
 * preview samples come from the appsink callback; both reach the Report methods, which fan out to
 * every attachment's listener under FLock. Volume, mute and inputs live in fields and are
 * reapplied at each start.
 */
#include "client/media/CaptureChain.h"

#include <gio/gio.h>
#include <gst/app/gstappsink.h>
#include <gst/gst.h>

#include <algorithm>

#include "client/media/ElementMessages.h"
#include "client/media/GstSupport.h"
#include "client/media/MediaListener.h"
#include "client/media/MediaSources.h"
#include "client/media/RtpFormats.h"
#include "shared/APIUtils.h"

namespace {

// Runs synchronously on the posting streaming thread. Every message is dropped after handling, so
// nothing piles up on the bus waiting for a main loop.
GstBusSyncReply OnBusMessage(GstBus*, GstMessage* message, gpointer data)
{
    auto* messages = static_cast<TElementMessages*>(data);
    switch (GST_MESSAGE_TYPE(message)) {
    case GST_MESSAGE_ELEMENT: messages->Dispatch(message); break;
    case GST_MESSAGE_ERROR:
    case GST_MESSAGE_WARNING: LogBusProblem(message); break;
    default: break;
    }
    gst_message_unref(message);
    return GST_BUS_DROP;
}

// Runs on the appsink's streaming thread. A failed pull, or a sample that gives no image, is
// skipped while the flow goes on.
GstFlowReturn OnPreviewSample(GstAppSink* sink, gpointer data)
{
    GstSample* sample = gst_app_sink_pull_sample(sink);
    if (!sample) return GST_FLOW_OK;
    QImage image = SampleToImage(sample);
    gst_sample_unref(sample);
    if (!image.isNull()) static_cast<TCaptureChain*>(data)->ReportFrame(image);
    return GST_FLOW_OK;
}

// Forwards the analysers' reports of the capture to every attachment.
class TCaptureMeters : public IMediaListener {
public:
    explicit TCaptureMeters(TCaptureChain& chain) : FChain(chain) {}
    void MediaFrame(const QImage& frame) override { FChain.ReportFrame(frame); }
    void MediaLevel(uint32_t volume) override { FChain.ReportLevel(volume); }
    void MediaSpectrum(const TSpectrumData& data) override { FChain.ReportSpectrum(data); }

private:
    TCaptureChain& FChain;
};

// The microphone and, when there is one, what the computer plays, each behind its own switch
// (a volume element's mute), so what the member sees switched off is not sent.
std::string AudioDescription(const TMediaProfile& profile, const std::string& probeName, uint32_t userId,
                             bool monitor)
{
    // Every sound source is converted to 48 kHz mono S16 before the volume switches and the mixer,
    // so the mixer's inputs agree.
    const std::string raw = "audio/x-raw,format=S16LE,rate=48000,channels=1,layout=interleaved";
    // Start links the microphone source to "micin", and ApplyInputs mutes "micvol" as the
    // microphone switch.
    const std::string mic = "audioconvert name=micin ! audioresample ! " + raw + " ! volume name=micvol ! ";
    std::string d;
    if (monitor) {
        // The queues let the mixer wait for the later of the two sound server clocks.
        const std::string queue = "queue max-size-buffers=0 max-size-bytes=0 max-size-time=200000000 leaky=downstream ! ";
        // The mixer's output is converted back to the same caps, so everything after it matches
        // the microphone-only chain.
        d = mic + queue + "recmix. audioconvert name=monin ! audioresample ! " + raw + " ! volume name=monvol ! " + queue
            + "recmix. audiomixer name=recmix ! " + raw + " ! ";
    } else {
        d = mic;
    }
    // webrtcdsp is left out entirely when the profile turns all three off. Its probe property
    // names the echo probe whose playback it cancels against.
    if (profile.EchoCancel || profile.NoiseSuppression || profile.GainControl) {
        d += "webrtcdsp name=dsp probe=" + probeName + " delay-agnostic=true extended-filter=true "
             "high-pass-filter=true echo-cancel=" + (profile.EchoCancel ? "true" : "false")
             + " noise-suppression=" + (profile.NoiseSuppression ? "true" : "false")
             + " gain-control=" + (profile.GainControl ? "true" : "false") + " ! ";
    }
    // level and spectrum post every 100000000 ns (100 ms) over 49 bands, with the threshold equal
    // to SpectrumFloorDb. audio-type is restricted-lowdelay whenever the profile asks for low
    // delay; otherwise it is voice for Speech and generic for any other kind. The names
    // sendvolume, level, spectrum and opusenc are looked up later by ChildOf, so they must stay as
    // written.
    d += "volume name=sendvolume ! level name=level interval=100000000 post-messages=true ! spectrum name=spectrum bands="
         + std::to_string(SpectrumBands) + " threshold=" + std::to_string(int(SpectrumFloorDb))
         + " interval=100000000 post-messages=true ! opusenc name=opusenc frame-size=" + std::to_string(profile.FrameMs)
         + " bitrate=" + std::to_string(profile.OpusBitrate) + " inband-fec=true packet-loss-percentage=5 audio-type="
         + (profile.LowDelayCodec ? "restricted-lowdelay"
                                   : profile.Kind == TMediaProfileKind::Speech ? "voice" : "generic")
         + " ! rtpopuspay pt="
         + std::to_string(OpusPayloadType) + " ssrc=" + std::to_string(AudioSsrcOf(userId)) + " ! funnel. ";
    return d;
}

std::string VideoDescription(uint32_t userId)
{
    // The tee vt splits the 320x240 15 fps picture. The preview branch is BGRx into an appsink
    // holding at most two buffers, dropping old ones, without sync or preroll. The send branch is
    // VP8 at a 300000 bit/s CBR target, with a keyframe at least every 45 frames (3 s at 15 fps)
    // and no lookahead, packetised at 1200 bytes.
    return "videoconvert name=camin ! videoscale ! videorate ! video/x-raw,width=320,height=240,framerate=15/1 "
           "! tee name=vt "
           "vt. ! queue leaky=downstream max-size-buffers=2 ! videoconvert ! video/x-raw,format=BGRx "
           "! appsink name=preview max-buffers=2 drop=true sync=false async=false "
           "vt. ! queue leaky=downstream max-size-buffers=2 ! videoconvert ! vp8enc name=vp8enc deadline=1 cpu-used=8 "
           "end-usage=cbr target-bitrate=300000 keyframe-max-dist=45 lag-in-frames=0 threads=1 "
           "! rtpvp8pay pt=" + std::to_string(Vp8PayloadType) + " mtu=1200 ssrc=" + std::to_string(VideoSsrcOf(userId))
           + " ! funnel. ";
}

}  // namespace

TCaptureChain::TCaptureChain(IMediaSourceFactory& sources, TElementMessages& messages, std::string probeName)
    : FSources(sources), FMessages(messages), FProbeName(std::move(probeName))
{
}

TCaptureChain::~TCaptureChain()
{
    // Stop removes the analysers from FMessages and clears the bus handler, so neither refers to
    // this object after it is gone.
    Stop();
}

void TCaptureChain::Start(uint32_t userId, const TMediaProfile& profile)
{
    // There is no catch here, so an exception from the microphone propagates out of Start and
    // Attach before anything is built.
    GstElement* mic = FSources.MakeMicrophone(userId);
    GstElement* monitor = nullptr;
    // A missing monitor or camera only degrades the capture: the error is logged and the pipeline
    // is built without that branch.
    try {
        monitor = FSources.MakeMonitor();
    } catch (const TMediaError& e) {
        WriteLog(std::string("Media: what the computer plays cannot be recorded: ") + e.what());
    }
    GstElement* camera = nullptr;
    try {
        camera = FSources.MakeCamera(userId);
    } catch (const TMediaError& e) {
        WriteLog(std::string("Media: no camera, sending sound only: ") + e.what());
    }
    // The funnel merges sound and picture RTP into one stream, so each attachment needs only one
    // tee pad. allow-not-linked keeps the tee pushing while it has no linked source pad, as during
    // Start before the first branch is added.
    std::string description = "rtpfunnel name=funnel ! tee name=net allow-not-linked=true ";
    description += AudioDescription(profile, FProbeName, userId, monitor != nullptr);
    if (camera) description += VideoDescription(userId);

    GError* error = nullptr;
    // GST_PARSE_FLAG_FATAL_ERRORS turns any missing element or failed link in the description into
    // a failure instead of a partial pipeline.
    GstElement* pipeline = gst_parse_launch_full(description.c_str(), nullptr, GST_PARSE_FLAG_FATAL_ERRORS, &error);
    if (!pipeline || error) {
        std::string what = error ? error->message : "unknown";
        if (error) g_error_free(error);
        if (pipeline) gst_object_unref(pipeline);
        // The device elements are not in a bin yet and may be floating, so ref_sink followed by
        // unref frees them either way.
        gst_object_unref(gst_object_ref_sink(mic));
        if (monitor) gst_object_unref(gst_object_ref_sink(monitor));
        if (camera) gst_object_unref(gst_object_ref_sink(camera));
        throw TMediaError("capture cannot be built: " + what);
    }
    // The sources join the bin first, so unreffing the pipeline after a failed link also frees
    // them.
    gst_bin_add(GST_BIN(pipeline), mic);
    bool linked = gst_element_link(mic, ChildOf(pipeline, "micin"));
    if (monitor) {
        gst_bin_add(GST_BIN(pipeline), monitor);
        linked = linked && gst_element_link(monitor, ChildOf(pipeline, "monin"));
    }
    if (camera) {
        gst_bin_add(GST_BIN(pipeline), camera);
        linked = linked && gst_element_link(camera, ChildOf(pipeline, "camin"));
        // The callback gets this. Setting the pipeline to NULL in Stop ends the streaming thread
        // that calls it.
        GstAppSinkCallbacks callbacks{};
        callbacks.new_sample = OnPreviewSample;
        gst_app_sink_set_callbacks(GST_APP_SINK(ChildOf(pipeline, "preview")), &callbacks, this, nullptr);
    }
    if (!linked) {
        gst_object_unref(pipeline);
        throw TMediaError("capture devices cannot be linked");
    }
    ShieldFromReconfigure(mic);
    if (monitor) ShieldFromReconfigure(monitor);
    // The kept volume and mute are applied before playing, so a restarted capture keeps the
    // member's last settings.
    g_object_set(ChildOf(pipeline, "sendvolume"), "volume", FVolume, "mute", gboolean(FMuted), nullptr);
    // The shared pointer is captured in the callback given to FMessages, so the meters object
    // lives as long as that callback is kept.
    auto meters = std::make_shared<TCaptureMeters>(*this);
    FMessages.AddMeters(ChildOf(pipeline, "level"), ChildOf(pipeline, "spectrum"), [meters] { return meters.get(); });
    TGstPtr<GstBus> bus(gst_element_get_bus(pipeline));
    gst_bus_set_sync_handler(bus.get(), OnBusMessage, &FMessages, nullptr);
    // FPipeline is set before the state change, so ApplyInputs can reach the elements and Stop can
    // tear everything down on failure.
    FPipeline = pipeline;
    FHasCamera = camera != nullptr;
    ApplyInputs();
    // If the failure happens within Attach, no attachment has been recorded yet, so nothing is
    // left registered.
    if (!ChangeState(pipeline, GST_STATE_PLAYING)) {
        Stop();
        throw TMediaError("capture cannot start (microphone or camera busy or missing)");
    }
}

void TCaptureChain::Stop()
{
    // Does nothing when no capture runs, so the destructor, Detach and a failed Start can each
    // call it.
    if (!FPipeline) return;
    // Setting the state to NULL first waits for streaming to end, so no thread is still posting to
    // the analysers when they are removed.
    gst_element_set_state(FPipeline, GST_STATE_NULL);
    FMessages.Remove(ChildOf(FPipeline, "level"));
    FMessages.Remove(ChildOf(FPipeline, "spectrum"));
    TGstPtr<GstBus> bus(gst_element_get_bus(FPipeline));
    gst_bus_set_sync_handler(bus.get(), nullptr, nullptr, nullptr);
    gst_object_unref(FPipeline);
    FPipeline = nullptr;
    FHasCamera = false;
}

void TCaptureChain::SetVolume(double volume)
{
    // For example, 1.5 is stored as 1.0. The value is kept without a pipeline and applied at the
    // next Start.
    FVolume = std::clamp(volume, 0.0, 1.0);
    if (FPipeline) g_object_set(ChildOf(FPipeline, "sendvolume"), "volume", FVolume, nullptr);
}

void TCaptureChain::SetMuted(bool muted)
{
    FMuted = muted;
    if (FPipeline) g_object_set(ChildOf(FPipeline, "sendvolume"), "mute", gboolean(FMuted), nullptr);
}

int TCaptureChain::Attach(uint32_t userId, const TMediaProfile& profile, GSocket* socket, GSocketAddress* relay,
                          IMediaListener* listener)
{
    // Only the first attachment's userId and profile shape the capture; later ones reuse the
    // running pipeline as it is.
    if (!FPipeline) Start(userId, profile);
    GstElement* queue = MakeElement("queue");
    // Up to 64 buffers with no time or byte limit; dropping the oldest means a slow link does not
    // stall the others.
    g_object_set(queue, "max-size-buffers", 64u, "max-size-time", guint64(0), "max-size-bytes", 0u, nullptr);
    gst_util_set_object_arg(G_OBJECT(queue), "leaky", "downstream");
    GstElement* sink = MakeElement("udpsink");
    GInetSocketAddress* inet = G_INET_SOCKET_ADDRESS(relay);
    gchar* host = g_inet_address_to_string(g_inet_socket_address_get_address(inet));
    // close-socket FALSE leaves the caller's socket open when the sink goes away. sync and async
    // FALSE send packets as they arrive and let the sink join a playing pipeline without
    // prerolling.
    g_object_set(sink, "socket", socket, "close-socket", FALSE, "host", host, "port",
                 gint(g_inet_socket_address_get_port(inet)), "sync", FALSE, "async", FALSE, nullptr);
    g_free(host);
    gst_bin_add_many(GST_BIN(FPipeline), queue, sink, nullptr);
    GstElement* tee = ChildOf(FPipeline, "net");
    GstPad* teePad = gst_element_request_pad_simple(tee, "src_%u");
    TGstPtr<GstPad> queueSink(gst_element_get_static_pad(queue, "sink"));
    // On any failure the branch is unwound, and if no other attachment exists, the capture started
    // for this call is stopped again.
    if (!gst_element_link(queue, sink) || !teePad || gst_pad_link(teePad, queueSink.get()) != GST_PAD_LINK_OK) {
        if (teePad) {
            gst_element_release_request_pad(tee, teePad);
            gst_object_unref(teePad);
        }
        gst_element_set_state(sink, GST_STATE_NULL);
        gst_element_set_state(queue, GST_STATE_NULL);
        gst_bin_remove_many(GST_BIN(FPipeline), queue, sink, nullptr);
        if (FAttachments.empty()) Stop();
        throw TMediaError("send link cannot be attached");
    }
    // The sink is brought up before the queue, so the queue never pushes into a sink that is not
    // running yet.
    gst_element_sync_state_with_parent(sink);
    gst_element_sync_state_with_parent(queue);
    // The listener is registered last, under the lock, so reports reach it only after its branch
    // is linked. Ids count up from 1 and are not reused.
    std::lock_guard lock(FLock);
    FAttachments.push_back({FNextId, listener, queue, sink, teePad});
    return FNextId++;
}

void TCaptureChain::Detach(int attachment)
{
    TAttachment a{};
    {
        std::lock_guard lock(FLock);
        auto it = std::find_if(FAttachments.begin(), FAttachments.end(),
                               [attachment](const TAttachment& x) { return x.Id == attachment; });
        if (it == FAttachments.end()) return;
        // The entry is copied and erased under the same lock the Report methods hold, so no report
        // reaches its listener after this block.
        a = *it;
        FAttachments.erase(it);
    }
    // For the last attachment, Stop frees the whole pipeline, branch included, and only the tee
    // pad reference from the request is left to drop.
    if (FAttachments.empty()) {
        Stop();
        gst_object_unref(a.TeePad);
        return;
    }
    // The tee forgets the pad first, so no push meets a stopped queue.
    GstElement* tee = ChildOf(FPipeline, "net");
    TGstPtr<GstPad> queueSink(gst_element_get_static_pad(a.Queue, "sink"));
    gst_pad_unlink(a.TeePad, queueSink.get());
    gst_element_release_request_pad(tee, a.TeePad);
    gst_object_unref(a.TeePad);
    gst_element_set_state(a.Sink, GST_STATE_NULL);
    gst_element_set_state(a.Queue, GST_STATE_NULL);
    gst_bin_remove_many(GST_BIN(FPipeline), a.Queue, a.Sink, nullptr);
}

void TCaptureChain::ReportFrame(const QImage& frame)
{
    std::lock_guard lock(FLock);
    // The lock is held while listeners run, so a listener that called Attach or Detach from here
    // would block on the same non-recursive mutex.
    for (const auto& a : FAttachments) a.Listener->MediaFrame(frame);
}

void TCaptureChain::ReportLevel(uint32_t volume)
{
    std::lock_guard lock(FLock);
    for (const auto& a : FAttachments) a.Listener->MediaLevel(volume);
}

void TCaptureChain::ReportSpectrum(const std::array<int16_t, 16>& data)
{
    std::lock_guard lock(FLock);
    for (const auto& a : FAttachments) a.Listener->MediaSpectrum(data);
}

void TCaptureChain::LimitBitrate(int bitsPerSecond)
{
    // Without a camera there is no picture to adjust, and the value is not kept for a later start.
    if (!FPipeline || !FHasCamera) return;
    gint audio = 0;
    g_object_get(ChildOf(FPipeline, "opusenc"), "bitrate", &audio, nullptr);
    // For example, a ceiling of 200000 with Opus at 32000 leaves 168000 for VP8; 40000 gives 8000,
    // raised to 32000; 1000000 is cut to 300000.
    const int video = std::clamp(bitsPerSecond - audio, 32000, 300000);
    g_object_set(ChildOf(FPipeline, "vp8enc"), "target-bitrate", video, nullptr);
}

void TCaptureChain::SetInputs(const TRecordInputs& inputs)
{
    // The inputs are kept even with no pipeline, so the next Start applies them.
    FInputs = inputs;
    ApplyInputs();
}

void TCaptureChain::ApplyInputs()
{
    if (!FPipeline) return;
    g_object_set(ChildOf(FPipeline, "micvol"), "mute", gboolean(!FInputs.Microphone), nullptr);
    // "monvol" exists only when the pipeline was built with the monitor branch.
    // gst_bin_get_by_name returns a new reference, hence the unref.
    if (GstElement* monitor = gst_bin_get_by_name(GST_BIN(FPipeline), "monvol")) {
        g_object_set(monitor, "mute", gboolean(!FInputs.Monitor), nullptr);
        gst_object_unref(monitor);
    }
}
