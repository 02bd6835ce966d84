// The sound server's side of the mixer: the volume and mute of the playback device (master),
// of the recording device (microphone) and of the playback device's monitor (what the
// computer plays). Works through its own connection and thread; without a sound server it has
// no controls.
#pragma once

#include <functional>
#include <mutex>
#include <string>

#include "client/avsettings/MixerBackend.h"

struct pa_context;
struct pa_threaded_mainloop;

class TPulseMixer : public IMixerBackend {
public:
    // Empty names: the server's default devices.
    explicit TPulseMixer(std::string sink = {}, std::string source = {});
    ~TPulseMixer() override;
    TPulseMixer(const TPulseMixer&) = delete;
    TPulseMixer& operator=(const TPulseMixer&) = delete;

    bool Connected() const;

    bool Has(TMixerControl control) override;
    std::optional<uint16_t> Volume(TMixerControl control) override;
    bool SetVolume(TMixerControl control, uint16_t value) override;
    std::optional<bool> Switch(TMixerControl control) override;
    bool SetSwitch(TMixerControl control, bool on) override;
    void SetChangeHandler(std::function<void()> handler) override;

    // Called on the server connection's thread.
    void Notify();

private:
    struct TDeviceState;
    // The device a control belongs to: the sink, the source, or the sink's monitor.
    std::optional<TDeviceState> Query(TMixerControl control);

    std::string FSink;
    std::string FSource;
    pa_threaded_mainloop* FLoop = nullptr;
    pa_context* FContext = nullptr;
    std::mutex FHandlerLock;
    std::function<void()> FHandler;
};

// 0..65535 onto the server's scale (65536 is the device's full volume) and back.
uint32_t ToServerVolume(uint16_t value);
uint16_t FromServerVolume(uint32_t volume);
