// Trying a device out in the settings windows: the sound test records the chosen microphone,
// reports the peak of every buffer and plays it back on the chosen speaker; the camera
// preview shows the chosen camera in a video view. Both run only between Start and Stop.
#pragma once

#include <QObject>
#include <QPointer>

#include <optional>
#include <string>

#include "client/media/AVSettings.h"

typedef struct _GstElement GstElement;
class IPreviewSources;
class TVideoView;

class TSoundTest : public QObject {
    Q_OBJECT
public:
    TSoundTest(IPreviewSources& sources, QObject* parent = nullptr);
    ~TSoundTest() override;

    // False (and the reason in Error()) when the microphone cannot be opened; no speaker:
    // nothing is played back.
    bool Start(const TDeviceChoice& microphone, const std::optional<TDeviceChoice>& speaker);
    void Stop();
    bool Running() const { return FPipeline != nullptr; }
    const std::string& Error() const { return FError; }

    // Streaming thread.
    void ReportPeak(int peak);

Q_SIGNALS:
    // The peak of a recorded buffer, 0..32768.
    void Peak(int value);

private:
    IPreviewSources& FSources;
    GstElement* FPipeline = nullptr;
    std::string FError;
};

class TCameraPreview : public QObject {
    Q_OBJECT
public:
    TCameraPreview(IPreviewSources& sources, TVideoView* view, QObject* parent = nullptr);
    ~TCameraPreview() override;

    // False when the camera cannot be opened; the view is then left empty.
    bool Start(const TDeviceChoice& camera);
    void Stop();
    bool Running() const { return FPipeline != nullptr; }

    // Streaming thread.
    void ReportFrame(const QImage& frame);

private:
    IPreviewSources& FSources;
    QPointer<TVideoView> FView;
    GstElement* FPipeline = nullptr;
};
