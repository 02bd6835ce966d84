// The local member's microphone and camera, captured and coded once however many mic slots
// show the member: the sound through the profile's processing (echo canceller against the
// playback mix's probe, noise suppression, gain control) into Opus, the picture at 320x240
// 15 fps into VP8 with a preview copy, both as RTP to every attached link. Runs only while a
// link is attached, so the devices are open only while the member is on a mic.
#pragma once

#include <QObject>

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "client/media/AVSettings.h"
#include "client/media/MediaProfile.h"

typedef struct _GstElement GstElement;
typedef struct _GstPad GstPad;
typedef struct _GSocket GSocket;
typedef struct _GSocketAddress GSocketAddress;
class IMediaListener;
class IMediaSourceFactory;
class TElementMessages;

class TCaptureChain {
public:
    TCaptureChain(IMediaSourceFactory& sources, TElementMessages& messages, std::string probeName);
    ~TCaptureChain();
    TCaptureChain(const TCaptureChain&) = delete;
    TCaptureChain& operator=(const TCaptureChain&) = delete;

    // Sends the member's media through socket to relay and reports to listener; starts the
    // capture for the first link. Returns the attachment's number; throws TMediaError.
    int Attach(uint32_t userId, const TMediaProfile& profile, GSocket* socket, GSocketAddress* relay,
               IMediaListener* listener);
    // No report reaches the attachment's listener after this returns.
    void Detach(int attachment);

    // What is sent: the microphone, what the computer plays, or both mixed; applies at once
    // to a running capture.
    void SetInputs(const TRecordInputs& inputs);
    const TRecordInputs& Inputs() const { return FInputs; }

    // Caps the send rate: the picture gets what the sound leaves (32 to 300 kbit/s).
    void LimitBitrate(int bitsPerSecond);

    // The level of the sent sound (0..1) and its mute; kept across restarts of the capture.
    void SetVolume(double volume);
    void SetMuted(bool muted);
    double Volume() const { return FVolume; }
    bool Muted() const { return FMuted; }

    bool Running() const { return FPipeline != nullptr; }
    bool HasCamera() const { return FHasCamera; }
    // The running capture's processing (tests and benchmarks read it).
    GstElement* Pipeline() const { return FPipeline; }

    // Called on streaming threads.
    void ReportFrame(const QImage& frame);
    void ReportLevel(uint32_t volume);
    void ReportSpectrum(const std::array<int16_t, 16>& data);

private:
    struct TAttachment {
        int Id;
        IMediaListener* Listener;
        GstElement* Queue;
        GstElement* Sink;
        GstPad* TeePad;
    };
    void Start(uint32_t userId, const TMediaProfile& profile);
    void Stop();
    void ApplyInputs();

    IMediaSourceFactory& FSources;
    TElementMessages& FMessages;
    std::string FProbeName;
    GstElement* FPipeline = nullptr;
    bool FHasCamera = false;
    double FVolume = 1.0;
    bool FMuted = false;
    TRecordInputs FInputs;
    int FNextId = 1;
    std::mutex FLock;  // guards FAttachments against the streaming threads' reports
    std::vector<TAttachment> FAttachments;
};
