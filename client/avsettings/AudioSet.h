// The sound mixer of the settings windows: five volume targets, three mutes, the mic boost
// and the three recording modes, mapped onto the mixer backends (the first backend that has
// a control owns it) and onto our own capture. What no backend offers does nothing.
#pragma once

#include <QObject>
#include <QStringList>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "client/avsettings/MixerBackend.h"

class ICaptureInputs;
struct TPlaybackSource;

enum class TRecordMode { Speech, Music, Karaoke };

class TAudioSet : public QObject {
    Q_OBJECT
public:
    // Destinations of ListSources, IsSourceOff and SelectSource.
    static constexpr int PlaybackDestination = 3;
    static constexpr int RecordingDestination = 5;

    // capture may be null (the wizard's device test: no capture involved).
    TAudioSet(std::vector<std::unique_ptr<IMixerBackend>> backends, ICaptureInputs* capture, QObject* parent = nullptr);
    ~TAudioSet() override;

    // Targets: 0 master, 1 microphone recorded, 2 microphone in the speakers, 3 accompaniment,
    // 4 what the computer plays, recorded. Values 0..65535.
    void SetVolume(int target, int value);
    int GetVolume(int target);
    // Targets: 0 master, 1 microphone recorded (also switches the microphone off in what we
    // send), 2 microphone in the speakers.
    void SetMute(int target, bool muted);
    bool GetMute(int target);
    bool GetMicBoost();
    void SetMicBoost(bool on);

    void SetMusicMode();
    void SetSpeechMode();
    void SetKaraokeMode();
    void SetMode(TRecordMode mode);
    // The mode the capture is in; empty when none of the three.
    std::optional<TRecordMode> Mode() const;

    // The source lines of a destination, in the numbering IsSourceOff and SelectSource use.
    void ListSources(int destination, QStringList& list);
    bool IsSourceOff(int destination, int source);
    void SelectSource(int destination, int source, bool off);

    bool HasVolume(int target);
    bool HasMicBoost();

Q_SIGNALS:
    // A control changed, by us or by another program.
    void Changed();

private:
    IMixerBackend* Owner(TMixerControl control);
    bool Present(const TPlaybackSource& source);
    void SetSwitch(TMixerControl control, bool on);
    void SwitchMicRecording(bool off);
    void SwitchMonitorRecording(bool off);

    std::vector<std::unique_ptr<IMixerBackend>> FBackends;
    ICaptureInputs* FCapture;
};

// The system's mixer: the sound server for the chosen devices (empty: the defaults) and the
// card for its hardware-only controls.
std::vector<std::unique_ptr<IMixerBackend>> SystemMixerBackends(const std::string& sink = {},
                                                               const std::string& source = {});
