// The audio/video control of one mic slot. With the local flag it sends the local member's
// microphone and camera (and shows the camera's preview); otherwise it receives the slot's
// member from the relay, plays the sound into the program's mix and shows the picture.
// Every event is delivered on the GUI thread; a failure is returned as a status and written
// to the log, never thrown. Destroying it closes the channel.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>

#include "client/media/MediaListener.h"
#include "client/media/MediaSession.h"
#include "client/media/VideoView.h"

class QWidget;
class TMediaHub;
class TMediaLink;
class TReceiveBranch;

enum class TAVStatus { Ok = 0, InvalidArgument, NoIdentity, MediaFailure };
const char* StatusText(TAVStatus status);

class TAVEngine : public QObject, private IMediaListener {
    Q_OBJECT
public:
    // The picture is shown in View(), a child of viewParent.
    explicit TAVEngine(TMediaHub& hub, QWidget* viewParent = nullptr, QObject* parent = nullptr);
    ~TAVEngine() override;

    // Who the link speaks for; set before OpenChannel.
    void SetIdentity(const TMediaIdentity& identity);
    TVideoView* View() const { return FView.data(); }

    // address: dotted IPv4 of the relay; kind: 100 (the link's version).
    TAVStatus OpenChannel(const QString& address, int32_t port, int32_t kind, uint8_t local);
    TAVStatus CloseChannel();
    // The sending side's bit rate ceiling in kbit/s (video gets what the sound leaves).
    TAVStatus SetChannelParamA(int32_t value);
    // The receiving side's patience in ms: when no media arrived for that long, the next
    // keep-alive becomes a fresh JOIN (the relay may have lost the binding).
    TAVStatus SetChannelParamB(int32_t value);
    TAVStatus ShowVideo(int32_t show);
    TAVStatus PlayAudio(int32_t play);
    // Shows the picture in a larger window of its own; again closes it.
    TAVStatus ZoomVideo();
    // 1 when the shown picture was saved as a BMP file at path.
    int32_t SaveSnapshot(const QString& path);

    bool IsOpen() const { return FLink != nullptr; }
    bool IsLocal() const { return FLocal; }
    // The state of the link with the relay while open.
    std::optional<TMediaSession::TState> LinkState() const;
    std::optional<TMediaNakReason> Refusal() const;
    // The stream's own volume in the mix (1.0 as sent).
    void SetStreamVolume(double volume);
    TVideoView* ZoomWindow() const { return FZoom.data(); }

Q_SIGNALS:
    void OnVideoOut();
    void OnVolumeOut(quint32 Volume);
    void OnFFTOut(const qint16* FFTData, quint32 FFTLength);
    void OnClick();
    void OnMouseDown();
    // The relay acknowledged or refused the link.
    void LinkChanged();

private:
    void MediaFrame(const QImage& frame) override;
    void MediaLevel(uint32_t volume) override;
    void MediaSpectrum(const TSpectrumData& data) override;
    void DeliverFrame();
    void OnControl(const std::vector<uint8_t>& datagram);
    void OnTick();
    TAVStatus Fail(const char* operation, TAVStatus status, const std::string& why);

    TMediaHub& FHub;
    QPointer<TVideoView> FView;
    QPointer<TVideoView> FZoom;
    TMediaIdentity FIdentity;
    bool FLocal = false;
    bool FAudio = true;
    bool FVideo = true;
    int32_t FBitrateKbps = 0;
    int32_t FPatienceMs = 0;
    QTimer FTimer;
    std::unique_ptr<TMediaLink> FLink;
    std::unique_ptr<TMediaSession> FSession;
    std::unique_ptr<TReceiveBranch> FBranch;
    int FAttachment = 0;

    std::mutex FFrameLock;
    QImage FPendingFrame;
    std::atomic<bool> FFramePending{false};
    TSpectrumData FSpectrum{};
};
