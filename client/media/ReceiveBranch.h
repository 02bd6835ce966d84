// One received stream inside the playback pipeline: the link's socket read by udpsrc, control
// datagrams taken out, RTP split by payload type; Opus through a jitter buffer (loss
// concealment, and FEC from the first lost packet on), level and spectrum meters and the stream's own volume into the mix;
// VP8 decoded into pictures for the listener. Only datagrams from the relay's address count.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

#include "client/media/MediaProfile.h"

typedef struct _GstElement GstElement;
typedef struct _GSocket GSocket;
typedef struct _GSocketAddress GSocketAddress;
class IMediaListener;
class TElementMessages;
class TPlaybackMixer;

class TReceiveBranch {
public:
    using TControlHandler = std::function<void(std::vector<uint8_t>)>;  // streaming thread
    // Starts the stream; throws TMediaError.
    TReceiveBranch(TPlaybackMixer& mixer, TElementMessages& messages, const TMediaProfile& profile, GSocket* socket,
                   GSocketAddress* relay, IMediaListener* listener, TControlHandler control);
    // Stops the stream; no callback runs afterwards.
    ~TReceiveBranch();
    TReceiveBranch(const TReceiveBranch&) = delete;
    TReceiveBranch& operator=(const TReceiveBranch&) = delete;

    void SetMuted(bool muted);
    void SetVolume(double volume);
    // Milliseconds since the last RTP packet arrived (or since the start).
    int64_t MsSinceMedia() const;
    // True once a packet was lost: the decoder then repairs from the next packet's FEC.
    bool DecodesWithFec() const;

    // Called on streaming threads.
    void OnDatagram(const uint8_t* data, size_t size, bool& drop);
    IMediaListener* Listener();

private:
    TPlaybackMixer& FMixer;
    TElementMessages& FMessages;
    GstElement* FBin = nullptr;
    GSocketAddress* FRelay;
    TControlHandler FControl;
    std::mutex FListenerLock;
    IMediaListener* FListener;
    std::atomic<bool> FClosing{false};
    std::atomic<int64_t> FLastMedia{0};
    std::atomic<bool> FFec{false};
};
