/*
 * Builds the program's single media stack in a fixed order: GStreamer initialised, sources chosen,
 * message router made, then playback and capture. Playback and capture share the router, the
 * sources and one probe name.
 */
#include "client/media/MediaHub.h"

#include <gst/gst.h>

#include <atomic>
#include <string>

#include "client/media/CaptureChain.h"
#include "client/media/DeviceCatalogue.h"
#include "client/media/ElementMessages.h"
#include "client/media/MediaSources.h"
#include "client/media/PlaybackMixer.h"

namespace {

// The canceller finds its probe by name, process-wide.
std::string NewProbeName()
{
    // Static and atomic, so each hub in the process gets its own name: the first is
    // solvane_echo_probe_1, the second solvane_echo_probe_2.
    static std::atomic<int> counter{0};
    return "solvane_echo_probe_" + std::to_string(++counter);
}

}  // namespace

TMediaHub::TMediaHub(QString settingsPath, std::unique_ptr<IMediaSourceFactory> sources, QObject* parent)
    : QObject(parent), FSettings(std::move(settingsPath)), FSources(std::move(sources))
{
    gst_init(nullptr, nullptr);
    // Devices() is called here only when no factory was given; with a supplied factory the
    // catalogue is first made when someone asks for it.
    if (!FSources) FSources = MakeProgramSources(Devices(), FSettings);
    FMessages = std::make_unique<TElementMessages>();
    const std::string probe = NewProbeName();
    FPlayback = std::make_unique<TPlaybackMixer>(*FSources, *FMessages, probe, this);
    FCapture = std::make_unique<TCaptureChain>(*FSources, *FMessages, probe);
    FCapture->SetInputs(FSettings.RecordInputs());
}

TMediaHub::~TMediaHub()
{
    // Resets capture, then playback, so both are gone before the router and the sources they hold
    // references to.
    FCapture.reset();
    FPlayback.reset();
}

TDeviceCatalogue& TMediaHub::Devices()
{
    if (!FDevices) FDevices = std::make_unique<TDeviceCatalogue>();
    return *FDevices;
}

TMediaProfile TMediaHub::Profile() const
{
    TMediaProfile p = TMediaProfile::For(FSettings.Profile());
    const TDspSwitches s = FSettings.DspSwitches();
    // A switch left unset keeps the profile's value; a singing profile with EchoCancel stored as
    // true turns the canceller back on.
    p.EchoCancel = s.EchoCancel.value_or(p.EchoCancel);
    p.NoiseSuppression = s.NoiseSuppression.value_or(p.NoiseSuppression);
    p.GainControl = s.GainControl.value_or(p.GainControl);
    return p;
}

bool TMediaHub::SetRecordInputs(const TRecordInputs& inputs)
{
    // The capture takes the inputs first; the return value says only whether storing them worked.
    FCapture->SetInputs(inputs);
    return FSettings.SetRecordInputs(inputs);
}

bool TMediaHub::SetProfile(TMediaProfileKind kind)
{
    return FSettings.SetProfile(kind);
}

TCaptureChain& TMediaHub::Capture()
{
    // Playback is started before the capture is handed out, because the canceller's reference
    // probe sits in the playback mix.
    FPlayback->Start();
    return *FCapture;
}
