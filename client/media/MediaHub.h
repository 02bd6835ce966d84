// The program's media: GStreamer set up once, the one playback mix every received stream
// joins (with the echo canceller's probe), the one capture of the local member's microphone
// and camera, the device catalogue and the "AVSet.ini" settings. One per program, owned by
// the program context; every TAVEngine works through it and must be gone before it.
#pragma once

#include <QObject>
#include <QString>

#include <memory>

#include "client/media/AVSettings.h"
#include "client/media/MediaProfile.h"
#include "client/media/MediaSources.h"

class TCaptureChain;
class TDeviceCatalogue;
class TElementMessages;
class TPlaybackMixer;

class TMediaHub : public QObject {
    Q_OBJECT
public:
    // Without a factory the program's own: test sources with SOLVANE_AV_TEST_SOURCES=1,
    // otherwise the devices chosen in the settings file.
    explicit TMediaHub(QString settingsPath = TAVSettings::DefaultPath(),
                       std::unique_ptr<IMediaSourceFactory> sources = nullptr, QObject* parent = nullptr);
    ~TMediaHub() override;

    TAVSettings& Settings() { return FSettings; }
    // Made on first use: listing devices asks the sound server and the cameras.
    TDeviceCatalogue& Devices();
    // The stored profile with the member's switches; a change applies to the channels opened after it.
    TMediaProfile Profile() const;
    bool SetProfile(TMediaProfileKind kind);
    // What the capture sends (stored; applies at once).
    bool SetRecordInputs(const TRecordInputs& inputs);

    TElementMessages& Messages() { return *FMessages; }
    TPlaybackMixer& Playback() { return *FPlayback; }
    // The capture; the playback mix is started first, its probe is the canceller's reference.
    TCaptureChain& Capture();
    // The capture as it stands, nothing started (its volume and mute).
    TCaptureChain& SendControls() { return *FCapture; }

private:
    TAVSettings FSettings;
    std::unique_ptr<TDeviceCatalogue> FDevices;
    std::unique_ptr<IMediaSourceFactory> FSources;
    std::unique_ptr<TElementMessages> FMessages;
    std::unique_ptr<TPlaybackMixer> FPlayback;
    std::unique_ptr<TCaptureChain> FCapture;
};
