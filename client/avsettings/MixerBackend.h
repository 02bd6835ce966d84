// The controls of the sound mixer the settings windows work on, whatever provides them: the
// sound server (the playback and recording devices' volumes and mutes, the monitor of what
// the computer plays) or the card itself (mic boost, the microphone heard in the speakers,
// the wave output). A backend answers only for the controls it has.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>

enum class TMixerControl {
    MasterVolume,       // the playback device
    MasterMute,
    MicVolume,          // the recording device
    MicMute,
    MonitorVolume,      // what the computer plays, recorded
    MonitorMute,
    MicPlaybackVolume,  // the microphone heard in the speakers (card)
    MicPlaybackMute,
    PcmVolume,          // the wave output, the accompaniment (card)
    MicBoost,           // the card's microphone boost
};

// Volumes on the scale 0..65535; switches true for muted (or, for the boost, on).
class IMixerBackend {
public:
    virtual ~IMixerBackend() = default;
    virtual bool Has(TMixerControl control) = 0;
    virtual std::optional<uint16_t> Volume(TMixerControl control) = 0;
    virtual bool SetVolume(TMixerControl control, uint16_t value) = 0;
    virtual std::optional<bool> Switch(TMixerControl control) = 0;
    virtual bool SetSwitch(TMixerControl control, bool on) = 0;
    // Called (on any thread) when a control changed, whoever changed it.
    virtual void SetChangeHandler(std::function<void()> handler) = 0;
};
