/*
 * Builds one receive bin around a given socket and adds it to the playback mixer. Pad probes work
 * around the parsed elements. On udpsrc's output, one probe drops datagrams not sent by the relay,
 * and a second lets only RTP pass while handing control datagrams to the handler. On the jitter
 * buffer's output, a probe switches Opus FEC on at the first lost packet; on the decoder's output,
 * a probe rewrites the latency answer. A probe on the volume output blocks data once FClosing is
 * set, and the appsink passes VP8 frames to the listener. FFec, FClosing and FLastMedia are
 * atomics shared by the streaming threads and the owner.
 */
#include "client/media/ReceiveBranch.h"

#include <gio/gio.h>
#include <gst/app/gstappsink.h>
#include <gst/gst.h>
#include <gst/net/gstnetaddressmeta.h>

#include <string>

#include "client/media/ElementMessages.h"
#include "client/media/GstSupport.h"
#include "client/media/MediaListener.h"
#include "client/media/PlaybackMixer.h"
#include "client/media/RtpFormats.h"
#include "protocol/MediaControl.h"
#include "shared/APIUtils.h"

namespace {

// Gives rtpptdemux caps for the two known payload types. Any other payload type gets no caps.
GstCaps* OnRequestPtMap(GstElement*, guint pt, gpointer)
{
    if (pt == OpusPayloadType) return gst_caps_from_string(OpusRtpCaps);
    if (pt == Vp8PayloadType) return gst_caps_from_string(Vp8RtpCaps);
    return nullptr;
}

// Two addresses are equal only when both are inet socket addresses with the same port and the same
// IP. Any other kind of address never matches.
bool SameAddress(GSocketAddress* a, GSocketAddress* b)
{
    if (!G_IS_INET_SOCKET_ADDRESS(a) || !G_IS_INET_SOCKET_ADDRESS(b)) return false;
    auto* ia = G_INET_SOCKET_ADDRESS(a);
    auto* ib = G_INET_SOCKET_ADDRESS(b);
    return g_inet_socket_address_get_port(ia) == g_inet_socket_address_get_port(ib)
           && g_inet_address_equal(g_inet_socket_address_get_address(ia), g_inet_socket_address_get_address(ib));
}

// A buffer that cannot be mapped is dropped. Otherwise OnDatagram decides, with drop preset to
// true, so any path that leaves it unset discards the buffer.
GstPadProbeReturn OnUdpBuffer(GstPad*, GstPadProbeInfo* info, gpointer data)
{
    auto* self = static_cast<TReceiveBranch*>(data);
    GstBuffer* buffer = GST_PAD_PROBE_INFO_BUFFER(info);
    GstMapInfo map;
    if (!buffer || !gst_buffer_map(buffer, &map, GST_MAP_READ)) return GST_PAD_PROBE_DROP;
    bool drop = true;
    self->OnDatagram(map.data, map.size, drop);
    gst_buffer_unmap(buffer, &map);
    return drop ? GST_PAD_PROBE_DROP : GST_PAD_PROBE_OK;
}

// Holds the relay address as given. The struct neither refs nor frees it, so the relay has to
// outlive the probe.
struct TSenderCheck {
    GSocketAddress* Relay;
};

GstPadProbeReturn OnUdpSender(GstPad*, GstPadProbeInfo* info, gpointer data)
{
    // Datagrams from anyone but the relay are dropped before they are looked at.
    GstBuffer* buffer = GST_PAD_PROBE_INFO_BUFFER(info);
    // A buffer without a network address meta has no known sender, so it is dropped as well.
    GstNetAddressMeta* meta = buffer ? gst_buffer_get_net_address_meta(buffer) : nullptr;
    if (!meta || !SameAddress(meta->addr, static_cast<TSenderCheck*>(data)->Relay)) return GST_PAD_PROBE_DROP;
    return GST_PAD_PROBE_OK;
}

// Attached for all downstream data at the volume output, so once FClosing is set, buffers and
// downstream events are dropped alike.
GstPadProbeReturn OnMixData(GstPad*, GstPadProbeInfo*, gpointer data)
{
    // While the branch closes nothing more reaches the mix.
    return static_cast<std::atomic<bool>*>(data)->load() ? GST_PAD_PROBE_DROP : GST_PAD_PROBE_OK;
}

// WithFec is the jitter latency plus one frame, in nanoseconds. Fec points at the branch's own
// flag, which OnJitterEvent sets.
struct TLatencyCap {
    GstClockTime WithFec;
    const std::atomic<bool>* Fec;
};

GstPadProbeReturn OnDecoderLatency(GstPad*, GstPadProbeInfo* info, gpointer data)
{
    // Decoding with in-band FEC holds back one packet. The decoder reports the longest Opus
    // packet (120 ms) then, or nothing when FEC was switched on while running; the mix waits
    // for the stream by what it really needs: the jitter buffer plus one of our packets.
    GstQuery* query = GST_PAD_PROBE_INFO_QUERY(info);
    if (GST_QUERY_TYPE(query) != GST_QUERY_LATENCY) return GST_PAD_PROBE_OK;
    gboolean live = FALSE;
    GstClockTime min = 0, max = GST_CLOCK_TIME_NONE;
    gst_query_parse_latency(query, &live, &min, &max);
    const auto* cap = static_cast<TLatencyCap*>(data);
    // The answer is rewritten only for a live stream when the decoder claims more than WithFec, or
    // when FEC is on. With FEC off and a small answer, the query passes unchanged. Non-live
    // answers are never touched.
    if (live && (min > cap->WithFec || cap->Fec->load())) {
        // max is raised to at least the new min, so the answer stays consistent. An unbounded max
        // (NONE) stays unbounded.
        if (GST_CLOCK_TIME_IS_VALID(max) && max < cap->WithFec) max = cap->WithFec;
        gst_query_set_latency(query, live, cap->WithFec, max);
    }
    return GST_PAD_PROBE_OK;
}

struct TFecSwitch {
    GstElement* Decoder;
    std::atomic<bool>* Fec;
};

GstPadProbeReturn OnJitterEvent(GstPad*, GstPadProbeInfo* info, gpointer data)
{
    // Decoding with FEC costs one packet of delay all the time; it is worth it only on a link
    // that loses packets. Until the first loss the decoder conceals alone (PLC).
    GstEvent* event = GST_PAD_PROBE_INFO_EVENT(info);
    if (!event || !gst_event_has_name(event, "GstRTPPacketLost")) return GST_PAD_PROBE_OK;
    auto* fec = static_cast<TFecSwitch*>(data);
    WriteLog("Media: a received stream lost a packet; its decoder repairs from FEC from now on");
    // The flag is set before the latency message is posted, so the requery that the message causes
    // already finds FEC on in OnDecoderLatency.
    fec->Fec->store(true);
    g_object_set(fec->Decoder, "use-inband-fec", TRUE, nullptr);
    gst_element_post_message(fec->Decoder, gst_message_new_latency(GST_OBJECT(fec->Decoder)));
    // GST_PAD_PROBE_REMOVE detaches the probe and still lets this event pass. The switch therefore
    // happens only once per branch and is never turned back off.
    return GST_PAD_PROBE_REMOVE;
}

void OnDemuxPad(GstElement* demux, GstPad*, gpointer)
{
    // The sound's path is complete only now: let the pipeline count its delay.
    gst_element_post_message(demux, gst_message_new_latency(GST_OBJECT(demux)));
}

// Runs on the appsink's streaming thread. With max-buffers=2 and drop on, a slow consumer loses
// old frames instead of stalling the stream. Frames that convert to a null image are skipped. Once
// the destructor has cleared the listener, nothing is delivered.
GstFlowReturn OnVideoSample(GstAppSink* sink, gpointer data)
{
    auto* self = static_cast<TReceiveBranch*>(data);
    GstSample* sample = gst_app_sink_pull_sample(sink);
    if (!sample) return GST_FLOW_OK;
    QImage image = SampleToImage(sample);
    gst_sample_unref(sample);
    if (!image.isNull())
        if (IMediaListener* l = self->Listener()) l->MediaFrame(image);
    return GST_FLOW_OK;
}

}  // namespace

// The whole bin comes from one launch description. Its floating reference is sunk, so this object
// holds a reference of its own, separate from the pipeline's.
TReceiveBranch::TReceiveBranch(TPlaybackMixer& mixer, TElementMessages& messages, const TMediaProfile& profile,
                               GSocket* socket, GSocketAddress* relay, IMediaListener* listener,
                               TControlHandler control)
    : FMixer(mixer), FMessages(messages), FRelay(relay), FControl(std::move(control)), FListener(listener)
{
    const std::string jitter = std::to_string(profile.JitterMs);
    const std::string description =
        "udpsrc name=net caps=application/x-rtp close-socket=false buffer-size=262144 ! rtpptdemux name=demux "
        "demux.src_" + std::to_string(OpusPayloadType) + " ! rtpjitterbuffer name=opusjitter latency=" + jitter
        + " do-lost=true ! rtpopusdepay ! opusdec name=opusdec plc=true use-inband-fec=false ! audioconvert ! audioresample ! "
        + MixCaps + " ! level name=level interval=100000000 post-messages=true "
        "! spectrum name=spectrum bands=" + std::to_string(SpectrumBands) + " threshold="
        + std::to_string(int(SpectrumFloorDb)) + " interval=100000000 post-messages=true ! volume name=volume "
        "demux.src_" + std::to_string(Vp8PayloadType) + " ! rtpjitterbuffer latency=" + jitter
        + " ! rtpvp8depay wait-for-keyframe=true request-keyframe=false ! vp8dec ! videoconvert "
        "! video/x-raw,format=BGRx ! appsink name=video max-buffers=2 drop=true sync=false async=false";
    // Counted from construction, so the silence timer runs from the start until the first RTP
    // packet arrives.
    FLastMedia = g_get_monotonic_time() / 1000;
    FBin = ParseBin(description);
    gst_object_ref_sink(FBin);
    try {
        GstElement* net = ChildOf(FBin, "net");
        g_object_set(net, "socket", socket, nullptr);
        g_signal_connect(ChildOf(FBin, "demux"), "request-pt-map", G_CALLBACK(OnRequestPtMap), nullptr);
        g_signal_connect(ChildOf(FBin, "demux"), "pad-added", G_CALLBACK(OnDemuxPad), nullptr);
        TGstPtr<GstPad> decoded(gst_element_get_static_pad(ChildOf(FBin, "opusdec"), "src"));
        // Example: 60 ms of jitter and 20 ms frames give 80 ms, which is 80,000,000 ns.
        const GstClockTime withFec = GstClockTime(profile.JitterMs + profile.FrameMs) * GST_MSECOND;
        // PULL on a query probe fires after the query has been answered, so OnDecoderLatency sees
        // the decoder's latency and can rewrite it before it travels back downstream.
        gst_pad_add_probe(decoded.get(), GstPadProbeType(GST_PAD_PROBE_TYPE_QUERY_UPSTREAM | GST_PAD_PROBE_TYPE_PULL),
                          OnDecoderLatency, new TLatencyCap{withFec, &FFec},
                          [](gpointer p) { delete static_cast<TLatencyCap*>(p); });
        TGstPtr<GstPad> jittered(gst_element_get_static_pad(ChildOf(FBin, "opusjitter"), "src"));
        // Watches the jitter buffer's output for the custom lost-packet events that do-lost=true
        // makes it send.
        gst_pad_add_probe(jittered.get(), GST_PAD_PROBE_TYPE_EVENT_DOWNSTREAM, OnJitterEvent,
                          new TFecSwitch{ChildOf(FBin, "opusdec"), &FFec},
                          [](gpointer p) { delete static_cast<TFecSwitch*>(p); });

        TGstPtr<GstPad> netPad(gst_element_get_static_pad(net, "src"));
        // The relay check is added before OnUdpBuffer on the same pad, so only the relay's
        // datagrams reach classification.
        gst_pad_add_probe(netPad.get(), GST_PAD_PROBE_TYPE_BUFFER, OnUdpSender, new TSenderCheck{relay},
                          [](gpointer p) { delete static_cast<TSenderCheck*>(p); });
        // this is passed with no destroy notify. The branch must outlive the probe, and the
        // destructor stops and releases the bin before the object is gone.
        gst_pad_add_probe(netPad.get(), GST_PAD_PROBE_TYPE_BUFFER, OnUdpBuffer, this, nullptr);

        GstElement* volume = ChildOf(FBin, "volume");
        TGstPtr<GstPad> out(gst_element_get_static_pad(volume, "src"));
        // FClosing is a member, so no destroy notify is needed. The ghost pad makes the volume
        // output the bin's src pad, which AddBranch links to the mixer.
        gst_pad_add_probe(out.get(), GST_PAD_PROBE_TYPE_DATA_DOWNSTREAM, OnMixData, &FClosing, nullptr);
        gst_element_add_pad(FBin, gst_ghost_pad_new("src", out.get()));

        GstAppSinkCallbacks callbacks{};
        callbacks.new_sample = OnVideoSample;
        gst_app_sink_set_callbacks(GST_APP_SINK(ChildOf(FBin, "video")), &callbacks, this, nullptr);

        // Meters are registered before the bin joins the mix. The listener is fetched through
        // Listener() on each report, so the reset in the destructor takes effect at once.
        FMessages.AddMeters(ChildOf(FBin, "level"), ChildOf(FBin, "spectrum"), [this] { return Listener(); });
        FMixer.AddBranch(FBin);
    } catch (...) {
        FMessages.Remove(ChildOf(FBin, "level"));
        FMessages.Remove(ChildOf(FBin, "spectrum"));
        gst_element_set_state(FBin, GST_STATE_NULL);
        gst_object_unref(FBin);
        throw;
    }
}

// Order matters. The listener is cleared first, so callbacks already in flight report to nobody.
// FClosing then stops data into the mix and stops control forwarding. Next the meters are
// unregistered. Only after that is the mixer pad released and the bin stopped.
TReceiveBranch::~TReceiveBranch()
{
    {
        std::lock_guard lock(FListenerLock);
        FListener = nullptr;
    }
    FClosing = true;
    FMessages.Remove(ChildOf(FBin, "level"));
    FMessages.Remove(ChildOf(FBin, "spectrum"));
    FMixer.RemoveBranch(FBin);
    gst_element_set_state(FBin, GST_STATE_NULL);
    // Drops the reference taken by the ref-sink in the constructor.
    gst_object_unref(FBin);
}

IMediaListener* TReceiveBranch::Listener()
{
    // The listener outlives the branch; the lock only orders the stop against late reports.
    std::lock_guard lock(FListenerLock);
    return FListener;
}

// Only RTP passes (drop false), and it refreshes the media timestamp. Control datagrams are copied
// to the handler unless the branch is closing. Everything else is dropped.
void TReceiveBranch::OnDatagram(const uint8_t* data, size_t size, bool& drop)
{
    const std::span<const uint8_t> bytes(data, size);
    switch (TMediaControl::Classify(bytes)) {
    case TMediaDatagramKind::Rtp:
        FLastMedia = g_get_monotonic_time() / 1000;
        drop = false;
        return;
    case TMediaDatagramKind::Control:
        if (!FClosing) FControl(std::vector<uint8_t>(bytes.begin(), bytes.end()));
        break;
    case TMediaDatagramKind::Other: break;
    }
    drop = true;
}

bool TReceiveBranch::DecodesWithFec() const
{
    return FFec.load();
}

// Example: with the last RTP at monotonic 10,000 ms and now 10,250 ms, the result is 250.
int64_t TReceiveBranch::MsSinceMedia() const
{
    return g_get_monotonic_time() / 1000 - FLastMedia.load();
}

// Acts on the branch's own volume element, which sits before the mix and before the room volume.
void TReceiveBranch::SetMuted(bool muted)
{
    g_object_set(ChildOf(FBin, "volume"), "mute", gboolean(muted), nullptr);
}

void TReceiveBranch::SetVolume(double volume)
{
    g_object_set(ChildOf(FBin, "volume"), "volume", volume, nullptr);
}
