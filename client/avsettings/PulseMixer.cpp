/*
 * Drives the sound server's volumes and mutes over a threaded main loop this object owns. The
 * constructor connects and subscribes to sink, source and server events, which reach the change
 * handler through OnEvent and Notify on the loop's thread. Each read or write first runs Query,
 * which looks the device up by name under the loop lock and, for the monitor controls, follows the
 * sink to its monitor source; setters then act on the name Query resolved. Blocking calls sleep in
 * pa_threaded_mainloop_wait until a callback's pa_threaded_mainloop_signal wakes them.
 */
#include "client/avsettings/PulseMixer.h"

#include <pulse/pulseaudio.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "shared/APIUtils.h"

// A snapshot of one device as Query found it; IsSink picks the sink or the source setter, and Name
// is the name the server reported, not the @DEFAULT_SINK@ or @DEFAULT_SOURCE@ alias.
struct TPulseMixer::TDeviceState {
    bool IsSink = false;
    std::string Name;
    pa_cvolume Volume{};
    bool Muted = false;
};

namespace {

bool IsVolume(TMixerControl c)
{
    return c == TMixerControl::MasterVolume || c == TMixerControl::MicVolume || c == TMixerControl::MonitorVolume;
}

// The other controls answer false here, so Has and the getters report them absent.
bool Ours(TMixerControl c)
{
    switch (c) {
    case TMixerControl::MasterVolume:
    case TMixerControl::MasterMute:
    case TMixerControl::MicVolume:
    case TMixerControl::MicMute:
    case TMixerControl::MonitorVolume:
    case TMixerControl::MonitorMute: return true;
    default: return false;
    }
}

// Filled by callbacks on the loop thread while a caller waits; the caller reads it only after
// Finish returns, still under the same lock.
struct TWait {
    explicit TWait(pa_threaded_mainloop* loop) : Loop(loop) {}
    pa_threaded_mainloop* Loop;
    bool Found = false;
    pa_cvolume Volume{};
    bool Muted = false;
    std::string Name;
    std::string Monitor;
    bool Ok = false;
};

void OnSinkInfo(pa_context*, const pa_sink_info* info, int eol, void* data)
{
    auto* w = static_cast<TWait*>(data);
    if (eol == 0 && info) {
        w->Found = true;
        w->Volume = info->volume;
        w->Muted = info->mute;
        w->Name = info->name;
        w->Monitor = info->monitor_source_name ? info->monitor_source_name : "";
    }
    // eol is positive at the normal end of the list and negative on failure; either wakes the
    // waiter, and Found stays false when no device matched.
    if (eol != 0) pa_threaded_mainloop_signal(w->Loop, 0);
}

void OnSourceInfo(pa_context*, const pa_source_info* info, int eol, void* data)
{
    auto* w = static_cast<TWait*>(data);
    if (eol == 0 && info) {
        w->Found = true;
        w->Volume = info->volume;
        w->Muted = info->mute;
        w->Name = info->name;
    }
    if (eol != 0) pa_threaded_mainloop_signal(w->Loop, 0);
}

void OnSuccess(pa_context*, int success, void* data)
{
    auto* w = static_cast<TWait*>(data);
    w->Ok = success != 0;
    pa_threaded_mainloop_signal(w->Loop, 0);
}

// Each state change only wakes the constructor's loop, which rereads the state itself.
void OnContextState(pa_context*, void* data)
{
    pa_threaded_mainloop_signal(static_cast<pa_threaded_mainloop*>(data), 0);
}

// The event type and index are ignored: any sink, source or server change fires the handler.
void OnEvent(pa_context*, pa_subscription_event_type_t, uint32_t, void* data)
{
    static_cast<TPulseMixer*>(data)->Notify();
}

// Runs an operation to its end with the loop locked; false when the connection is gone.
bool Finish(pa_threaded_mainloop* loop, pa_operation* op)
{
    if (!op) return false;
    while (pa_operation_get_state(op) == PA_OPERATION_RUNNING) pa_threaded_mainloop_wait(loop);
    const bool done = pa_operation_get_state(op) == PA_OPERATION_DONE;
    pa_operation_unref(op);
    return done;
}

}  // namespace

uint32_t ToServerVolume(uint16_t value)
{
    // Rounds to nearest: 65535 gives PA_VOLUME_NORM, and 32768 gives 32769.
    return uint32_t((uint64_t(value) * PA_VOLUME_NORM + 65535 / 2) / 65535);
}

uint16_t FromServerVolume(uint32_t volume)
{
    // Volumes above the device's full volume clamp to 65535; 32769 comes back as 32768, so values
    // round-trip.
    const uint64_t v = (uint64_t(std::min<uint32_t>(volume, PA_VOLUME_NORM)) * 65535 + PA_VOLUME_NORM / 2) / PA_VOLUME_NORM;
    return uint16_t(v);
}

TPulseMixer::TPulseMixer(std::string sink, std::string source)
    : FSink(sink.empty() ? "@DEFAULT_SINK@" : std::move(sink)),
      FSource(source.empty() ? "@DEFAULT_SOURCE@" : std::move(source))
{
    FLoop = pa_threaded_mainloop_new();
    if (!FLoop) return;
    FContext = pa_context_new(pa_threaded_mainloop_get_api(FLoop), "Solvane mixer");
    if (!FContext) return;
    pa_context_set_state_callback(FContext, OnContextState, FLoop);
    // Holding the lock across start, connect and the state checks means a state signal cannot slip
    // in between a check and the wait.
    pa_threaded_mainloop_lock(FLoop);
    bool ready = false;
    // With PA_CONTEXT_NOAUTOSPAWN no server is started when none runs; the object then stays
    // unconnected and Query answers nothing.
    if (pa_threaded_mainloop_start(FLoop) >= 0 && pa_context_connect(FContext, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) >= 0) {
        for (;;) {
            const pa_context_state_t s = pa_context_get_state(FContext);
            if (s == PA_CONTEXT_READY) {
                ready = true;
                break;
            }
            if (!PA_CONTEXT_IS_GOOD(s)) break;
            pa_threaded_mainloop_wait(FLoop);
        }
    }
    if (ready) {
        pa_context_set_subscribe_callback(FContext, OnEvent, this);
        // The subscribe operation is released at once without waiting for its completion.
        pa_operation_unref(pa_context_subscribe(
            FContext, pa_subscription_mask_t(PA_SUBSCRIPTION_MASK_SINK | PA_SUBSCRIPTION_MASK_SOURCE | PA_SUBSCRIPTION_MASK_SERVER),
            nullptr, nullptr));
    } else {
        WriteLog(std::string("Mixer: no sound server: ") + pa_strerror(pa_context_errno(FContext)));
    }
    pa_threaded_mainloop_unlock(FLoop);
}

TPulseMixer::~TPulseMixer()
{
    // The loop thread stops before the disconnect, so no callback, OnEvent with this included,
    // runs during teardown.
    if (FLoop) pa_threaded_mainloop_stop(FLoop);
    if (FContext) {
        pa_context_disconnect(FContext);
        pa_context_unref(FContext);
    }
    if (FLoop) pa_threaded_mainloop_free(FLoop);
}

bool TPulseMixer::Connected() const
{
    // FContext is only set after FLoop was created, so a non-null context means there is a loop to
    // lock.
    if (!FContext) return false;
    pa_threaded_mainloop_lock(FLoop);
    const bool ready = pa_context_get_state(FContext) == PA_CONTEXT_READY;
    pa_threaded_mainloop_unlock(FLoop);
    return ready;
}

void TPulseMixer::SetChangeHandler(std::function<void()> handler)
{
    std::lock_guard lock(FHandlerLock);
    FHandler = std::move(handler);
}

void TPulseMixer::Notify()
{
    std::lock_guard lock(FHandlerLock);
    // The handler runs under FHandlerLock, so SetChangeHandler waits until a running call returns.
    if (FHandler) FHandler();
}

std::optional<TPulseMixer::TDeviceState> TPulseMixer::Query(TMixerControl control)
{
    if (!Ours(control) || !Connected()) return std::nullopt;
    // Monitor controls start from the sink, whose info names its monitor source.
    const bool sinkSide = control == TMixerControl::MasterVolume || control == TMixerControl::MasterMute
                          || control == TMixerControl::MonitorVolume || control == TMixerControl::MonitorMute;
    TWait w(FLoop);
    pa_threaded_mainloop_lock(FLoop);
    bool ok = sinkSide ? Finish(FLoop, pa_context_get_sink_info_by_name(FContext, FSink.c_str(), OnSinkInfo, &w))
                       : Finish(FLoop, pa_context_get_source_info_by_name(FContext, FSource.c_str(), OnSourceInfo, &w));
    const bool monitor = control == TMixerControl::MonitorVolume || control == TMixerControl::MonitorMute;
    if (ok && w.Found && monitor) {
        const std::string name = w.Monitor;
        // The record is reset so the source lookup's Found and values replace the sink's; an empty
        // monitor name makes the query fail.
        w = TWait(FLoop);
        ok = !name.empty() && Finish(FLoop, pa_context_get_source_info_by_name(FContext, name.c_str(), OnSourceInfo, &w));
    }
    pa_threaded_mainloop_unlock(FLoop);
    if (!ok || !w.Found) return std::nullopt;
    TDeviceState s;
    // A monitor is a source, so it is changed with the source calls.
    s.IsSink = sinkSide && !monitor;
    s.Name = w.Name;
    s.Volume = w.Volume;
    s.Muted = w.Muted;
    return s;
}

bool TPulseMixer::Has(TMixerControl control)
{
    return Query(control).has_value();
}

std::optional<uint16_t> TPulseMixer::Volume(TMixerControl control)
{
    if (!IsVolume(control)) return std::nullopt;
    const auto s = Query(control);
    if (!s) return std::nullopt;
    // The loudest channel stands for the device: channels at 70% and 50% read as 70% of 65535.
    return FromServerVolume(pa_cvolume_max(&s->Volume));
}

bool TPulseMixer::SetVolume(TMixerControl control, uint16_t value)
{
    if (!IsVolume(control)) return false;
    const auto s = Query(control);
    if (!s) return false;
    pa_cvolume v = s->Volume;
    // Sets every channel to the same level, keeping the channel count Query found.
    pa_cvolume_set(&v, s->Volume.channels, ToServerVolume(value));
    TWait w(FLoop);
    pa_threaded_mainloop_lock(FLoop);
    const bool done = s->IsSink ? Finish(FLoop, pa_context_set_sink_volume_by_name(FContext, s->Name.c_str(), &v, OnSuccess, &w))
                                : Finish(FLoop, pa_context_set_source_volume_by_name(FContext, s->Name.c_str(), &v, OnSuccess, &w));
    pa_threaded_mainloop_unlock(FLoop);
    // True only when the request completed and the server reported success.
    return done && w.Ok;
}

std::optional<bool> TPulseMixer::Switch(TMixerControl control)
{
    if (IsVolume(control)) return std::nullopt;
    const auto s = Query(control);
    if (!s) return std::nullopt;
    return s->Muted;
}

bool TPulseMixer::SetSwitch(TMixerControl control, bool on)
{
    if (IsVolume(control)) return false;
    const auto s = Query(control);
    if (!s) return false;
    TWait w(FLoop);
    pa_threaded_mainloop_lock(FLoop);
    // For these controls on means muted, as IMixerBackend defines.
    const bool done = s->IsSink ? Finish(FLoop, pa_context_set_sink_mute_by_name(FContext, s->Name.c_str(), on, OnSuccess, &w))
                                : Finish(FLoop, pa_context_set_source_mute_by_name(FContext, s->Name.c_str(), on, OnSuccess, &w));
    pa_threaded_mainloop_unlock(FLoop);
    return done && w.Ok;
}
