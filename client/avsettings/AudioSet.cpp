/*
 * Maps the settings windows' integer targets and source numbers onto mixer controls and onto our
 * own capture inputs. Owner hands each control to the first backend in FBackends that reports
 * having it, so backend order decides who wins when two offer the same control. Recording-side
 * switches also change FCapture, which may be null; then only the mixer part happens. Backend
 * change notifications, possibly from other threads, are queued onto this object's thread and
 * re-emitted as Changed.
 */
#include "client/avsettings/AudioSet.h"

#include <QMetaObject>

#include <algorithm>

#include "client/avsettings/AlsaMixer.h"
#include "client/avsettings/CaptureInputs.h"
#include "client/avsettings/PulseMixer.h"

namespace {

// Targets 0 to 4 each name one volume control; any other number gives empty, which makes SetVolume
// do nothing, GetVolume return 0 and HasVolume return false.
std::optional<TMixerControl> VolumeControl(int target)
{
    switch (target) {
    case 0: return TMixerControl::MasterVolume;
    case 1: return TMixerControl::MicVolume;
    case 2: return TMixerControl::MicPlaybackVolume;
    case 3: return TMixerControl::PcmVolume;
    case 4: return TMixerControl::MonitorVolume;
    default: return std::nullopt;
    }
}

// Only targets 0 to 2 have a mute control; target 1 is also handled specially in SetMute and
// GetMute before reaching this.
std::optional<TMixerControl> MuteControl(int target)
{
    switch (target) {
    case 0: return TMixerControl::MasterMute;
    case 1: return TMixerControl::MicMute;
    case 2: return TMixerControl::MicPlaybackMute;
    default: return std::nullopt;
    }
}

// The playback destination's sources (the card's lines), in order.
}  // namespace

// One line of the playback destination; an empty Mute means the line cannot be switched, so
// SelectSource ignores it and IsSourceOff reports it as on.
struct TPlaybackSource {
    const char* Name;
    TMixerControl Volume;
    std::optional<TMixerControl> Mute;
};
// Source numbers count only the present entries in this order: when no backend owns either
// microphone control, "Wave" becomes source 0.
const TPlaybackSource PlaybackSources[] = {
    {"Microphone", TMixerControl::MicPlaybackVolume, TMixerControl::MicPlaybackMute},
    {"Wave", TMixerControl::PcmVolume, std::nullopt},
};

TAudioSet::TAudioSet(std::vector<std::unique_ptr<IMixerBackend>> backends, ICaptureInputs* capture, QObject* parent)
    : QObject(parent), FBackends(std::move(backends)), FCapture(capture)
{
    // The handler may run on a backend's thread; the queued invokeMethod delivers Changed on the
    // thread this object lives in.
    for (auto& b : FBackends)
        b->SetChangeHandler([this] { QMetaObject::invokeMethod(this, &TAudioSet::Changed, Qt::QueuedConnection); });
}

TAudioSet::~TAudioSet()
{
    // The backends' threads end before this object goes.
    FBackends.clear();
}

bool TAudioSet::Present(const TPlaybackSource& s)
{
    return Owner(s.Volume) || (s.Mute && Owner(*s.Mute));
}

// Linear scan in backend order; nullptr when no backend has the control, which every caller treats
// as "do nothing" or "off".
IMixerBackend* TAudioSet::Owner(TMixerControl control)
{
    for (auto& b : FBackends)
        if (b->Has(control)) return b.get();
    return nullptr;
}

void TAudioSet::SetVolume(int target, int value)
{
    const auto control = VolumeControl(target);
    if (!control) return;
    // Clamping before the uint16_t cast keeps out-of-range values from wrapping: 70000 becomes
    // 65535 and -5 becomes 0.
    if (IMixerBackend* b = Owner(*control)) b->SetVolume(*control, uint16_t(std::clamp(value, 0, 65535)));
}

int TAudioSet::GetVolume(int target)
{
    const auto control = VolumeControl(target);
    IMixerBackend* b = control ? Owner(*control) : nullptr;
    // An unknown target, a control without owner and a failed read all come back as 0.
    return b ? b->Volume(*control).value_or(0) : 0;
}

bool TAudioSet::HasVolume(int target)
{
    const auto control = VolumeControl(target);
    return control && Owner(*control);
}

void TAudioSet::SetSwitch(TMixerControl control, bool on)
{
    if (IMixerBackend* b = Owner(control)) b->SetSwitch(control, on);
}

// "off" both mutes the microphone control on its owner and drops the microphone from our capture;
// the capture's monitor input is kept as read.
void TAudioSet::SwitchMicRecording(bool off)
{
    SetSwitch(TMixerControl::MicMute, off);
    if (!FCapture) return;
    TRecordInputs inputs = FCapture->Inputs();
    inputs.Microphone = !off;
    FCapture->SetInputs(inputs);
}

void TAudioSet::SwitchMonitorRecording(bool off)
{
    // The sound server's monitor is shared with other programs: only our capture changes.
    if (!FCapture) return;
    TRecordInputs inputs = FCapture->Inputs();
    inputs.Monitor = !off;
    FCapture->SetInputs(inputs);
}

void TAudioSet::SetMute(int target, bool muted)
{
    // Target 1 goes through SwitchMicRecording so what we send follows the mute.
    if (target == 1) {
        SwitchMicRecording(muted);
        return;
    }
    if (const auto control = MuteControl(target)) SetSwitch(*control, muted);
}

bool TAudioSet::GetMute(int target)
{
    // The microphone counts as muted when our capture leaves it out, even if the mixer's switch
    // says otherwise.
    if (target == 1 && FCapture && !FCapture->Inputs().Microphone) return true;
    const auto control = MuteControl(target);
    IMixerBackend* b = control ? Owner(*control) : nullptr;
    return b && b->Switch(*control).value_or(false);
}

bool TAudioSet::GetMicBoost()
{
    IMixerBackend* b = Owner(TMixerControl::MicBoost);
    return b && b->Switch(TMixerControl::MicBoost).value_or(false);
}

void TAudioSet::SetMicBoost(bool on)
{
    SetSwitch(TMixerControl::MicBoost, on);
}

bool TAudioSet::HasMicBoost()
{
    return Owner(TMixerControl::MicBoost) != nullptr;
}

void TAudioSet::SetMode(TRecordMode mode)
{
    // Music gives mic false, monitor true; Speech gives mic true, monitor false; Karaoke gives
    // both true. The mixer switches are set even when there is no capture.
    const bool mic = mode != TRecordMode::Music;
    const bool monitor = mode != TRecordMode::Speech;
    SetSwitch(TMixerControl::MicMute, !mic);
    // The microphone in the speakers stays off while the music is what is sent.
    SetSwitch(TMixerControl::MicPlaybackMute, mode == TRecordMode::Music);
    if (!FCapture) return;
    FCapture->SetInputs({mic, monitor});
    // Singing over music needs the voice and the music left untouched.
    FCapture->SetProfile(mode == TRecordMode::Speech ? TMediaProfileKind::Speech : TMediaProfileKind::Singing);
}

void TAudioSet::SetMusicMode()
{
    SetMode(TRecordMode::Music);
}

void TAudioSet::SetSpeechMode()
{
    SetMode(TRecordMode::Speech);
}

void TAudioSet::SetKaraokeMode()
{
    SetMode(TRecordMode::Karaoke);
}

// The inverse of SetMode's inputs: both on is Karaoke, microphone only Speech, monitor only Music.
std::optional<TRecordMode> TAudioSet::Mode() const
{
    if (!FCapture) return std::nullopt;
    const TRecordInputs i = FCapture->Inputs();
    if (i.Microphone && i.Monitor) return TRecordMode::Karaoke;
    if (i.Microphone) return TRecordMode::Speech;
    if (i.Monitor) return TRecordMode::Music;
    return std::nullopt;
}

void TAudioSet::ListSources(int destination, QStringList& list)
{
    if (destination == RecordingDestination) {
        // The recording sources are fixed, whatever the backends offer: 0 is the microphone and 1
        // the monitor, matching IsSourceOff and SelectSource.
        list << QStringLiteral("Microphone") << QStringLiteral("Stereo Mix");
    } else if (destination == PlaybackDestination) {
        for (const auto& s : PlaybackSources)
            if (Present(s)) list << QString::fromLatin1(s.Name);
    }
}

bool TAudioSet::IsSourceOff(int destination, int source)
{
    if (destination == RecordingDestination) {
        if (!FCapture || source < 0 || source > 1) return false;
        const TRecordInputs i = FCapture->Inputs();
        return source == 0 ? !i.Microphone : !i.Monitor;
    }
    if (destination != PlaybackDestination) return false;
    // n counts only present sources, so the numbering matches what ListSources listed.
    int n = 0;
    for (const auto& s : PlaybackSources) {
        if (!Present(s)) continue;
        if (n++ != source) continue;
        IMixerBackend* b = s.Mute ? Owner(*s.Mute) : nullptr;
        // A line without mute control or without an owner reads as not off.
        return b && b->Switch(*s.Mute).value_or(false);
    }
    return false;
}

void TAudioSet::SelectSource(int destination, int source, bool off)
{
    if (destination == RecordingDestination) {
        if (source == 0) SwitchMicRecording(off);
        else if (source == 1) SwitchMonitorRecording(off);
        return;
    }
    if (destination != PlaybackDestination) return;
    int n = 0;
    for (const auto& s : PlaybackSources) {
        if (!Present(s)) continue;
        if (n++ != source) continue;
        // A line without a mute control accepts the call but nothing changes.
        if (s.Mute) SetSwitch(*s.Mute, off);
        return;
    }
}

// The sound server comes first, so it owns every control it reports; the card only supplies the
// ones the server lacks.
std::vector<std::unique_ptr<IMixerBackend>> SystemMixerBackends(const std::string& sink, const std::string& source)
{
    std::vector<std::unique_ptr<IMixerBackend>> out;
    out.push_back(std::make_unique<TPulseMixer>(sink, source));
    out.push_back(std::make_unique<TAlsaMixer>());
    return out;
}
