// The program's one playback pipeline: every received stream is a branch mixed by one
// audiomixer, then passes the echo probe (the canceller's reference for what the speakers
// play) into the sound server. A silent live input keeps the mix, and so the probe, running
// while nobody speaks. Without a reachable sound server the mix plays into a clocked sink, so
// video and meters still work.
#pragma once

#include <QObject>

#include <string>

typedef struct _GstElement GstElement;
class IMediaSourceFactory;
class TElementMessages;

class TPlaybackMixer {
public:
    TPlaybackMixer(IMediaSourceFactory& sources, TElementMessages& messages, std::string probeName, QObject* context);
    ~TPlaybackMixer();
    TPlaybackMixer(const TPlaybackMixer&) = delete;
    TPlaybackMixer& operator=(const TPlaybackMixer&) = delete;

    // Builds and starts the pipeline once; throws TMediaError.
    void Start();
    bool Running() const { return FPipeline != nullptr; }
    // The running pipeline (borrowed; nullptr before the start), for looking inside.
    GstElement* Pipeline() const { return FPipeline; }
    bool UsesSoundServer() const { return FSoundServer; }
    const std::string& ProbeName() const { return FProbeName; }

    // The room's own playback level (0..1, the system's master stays as it is) and mute; kept
    // across restarts of the pipeline.
    void SetVolume(double volume);
    void SetMuted(bool muted);
    double Volume() const { return FVolume; }
    bool Muted() const { return FMuted; }

    // Adds a bin whose ghost pad "src" carries S16LE 48 kHz stereo into the mix and starts it.
    void AddBranch(GstElement* bin);
    // Stops the bin and takes it out; the caller stops its data first (see TReceiveBranch).
    void RemoveBranch(GstElement* bin);

private:
    GstElement* Build(GstElement* sink);

    IMediaSourceFactory& FSources;
    TElementMessages& FMessages;
    std::string FProbeName;
    QObject* FContext;
    GstElement* FPipeline = nullptr;
    bool FSoundServer = false;
    double FVolume = 1.0;
    bool FMuted = false;
};

inline constexpr const char* MixCaps = "audio/x-raw,format=S16LE,rate=48000,channels=2,layout=interleaved";
