/*
 * Runs one media channel at a time. OpenChannel checks the relay, port, link version and identity,
 * then either attaches the shared capture chain to send or builds a receive branch to play, and
 * sends a join. Frames, levels, spectra and the branch's control datagrams are queued onto this
 * object's thread before they touch widgets or the session. A timer sends keep-alives, or a new
 * join when a joined receiver has gone without media past the patience setting. Errors are logged
 * through Fail and returned as a status.
 */
#include "client/media/AVEngine.h"

#include <QDateTime>
#include <QHostAddress>

#include <exception>

#include "client/media/CaptureChain.h"
#include "client/media/ElementMessages.h"
#include "client/media/GstSupport.h"
#include "client/media/MediaHub.h"
#include "client/media/MediaLink.h"
#include "client/media/ReceiveBranch.h"
#include "client/media/VideoView.h"
#include "shared/APIUtils.h"

const char* StatusText(TAVStatus status)
{
    switch (status) {
    case TAVStatus::Ok: return "ok";
    case TAVStatus::InvalidArgument: return "invalid argument";
    case TAVStatus::NoIdentity: return "no identity for the media link";
    case TAVStatus::MediaFailure: break;
    }
    return "media failure";
}

TAVEngine::TAVEngine(TMediaHub& hub, QWidget* viewParent, QObject* parent)
    : QObject(parent), FHub(hub), FView(new TVideoView(viewParent))
{
    connect(FView, &TVideoView::Clicked, this, &TAVEngine::OnClick);
    connect(FView, &TVideoView::MouseDown, this, &TAVEngine::OnMouseDown);
    // The keep-alive timer runs only while a channel is open: OpenChannel starts it and
    // CloseChannel stops it.
    FTimer.setInterval(TMediaSession::KeepAliveSeconds * 1000);
    connect(&FTimer, &QTimer::timeout, this, &TAVEngine::OnTick);
}

TAVEngine::~TAVEngine()
{
    CloseChannel();
    delete FZoom;
    // A view its parent has not taken is ours.
    if (FView && !FView->parent()) delete FView;
}

void TAVEngine::SetIdentity(const TMediaIdentity& identity)
{
    FIdentity = identity;
}

TAVStatus TAVEngine::Fail(const char* operation, TAVStatus status, const std::string& why)
{
    WriteLog(std::string("TAVEngine ") + operation + ": " + StatusText(status) + ": " + why);
    return status;
}

TAVStatus TAVEngine::OpenChannel(const QString& address, int32_t port, int32_t kind, uint8_t local)
{
    // Any open channel is closed first, so a failed open leaves the engine closed rather than on
    // the old channel.
    CloseChannel();
    const QHostAddress relay(address);
    // Only an IPv4 literal and a port from 1 to 65535 pass; a host name yields a null address and
    // is refused.
    if (relay.protocol() != QAbstractSocket::IPv4Protocol || port <= 0 || port > 65535)
        return Fail("OpenChannel", TAVStatus::InvalidArgument, "media address " + address.toStdString() + ":" + std::to_string(port));
    if (kind != 100) return Fail("OpenChannel", TAVStatus::InvalidArgument, "link version " + std::to_string(kind));
    TMediaIdentity identity = FIdentity;
    // For the local sender its own id replaces MemberId before the check; this happens on a copy,
    // so FIdentity keeps its values.
    if (local) identity.MemberId = identity.OwnId;
    if (identity.OwnId == 0 || identity.MemberId == 0 || identity.EntryKey.empty())
        return Fail("OpenChannel", TAVStatus::NoIdentity, "room session not handed in");

    FLocal = local != 0;
    try {
        FLink = std::make_unique<TMediaLink>(relay, uint16_t(port));
        FSession = std::make_unique<TMediaSession>(identity, FLocal ? TMediaRole::Send : TMediaRole::Receive);
        const TMediaProfile profile = FHub.Profile();
        if (FLocal) {
            TCaptureChain& capture = FHub.Capture();
            FAttachment = capture.Attach(identity.OwnId, profile, FLink->Socket(), FLink->Relay(), this);
            // A bitrate set before opening is applied now, converted from kbps to bits per second;
            // for example, 300 becomes 300000.
            if (FBitrateKbps > 0) capture.LimitBitrate(FBitrateKbps * 1000);
            FLink->ReadControl([this](std::vector<uint8_t> datagram) { OnControl(datagram); });
        } else {
            FBranch = std::make_unique<TReceiveBranch>(
                FHub.Playback(), FHub.Messages(), profile, FLink->Socket(), FLink->Relay(),
                static_cast<IMediaListener*>(this),
                [this](std::vector<uint8_t> datagram) {
                    // The branch's control callback is queued onto this object's thread with the
                    // datagram captured by value, because OnControl touches the session.
                    QMetaObject::invokeMethod(this, [this, datagram] { OnControl(datagram); }, Qt::QueuedConnection);
                });
            FBranch->SetMuted(!FAudio);
        }
        FLink->Send(FSession->Join(QDateTime::currentSecsSinceEpoch()));
    } catch (const std::exception& e) {
        // A throw after some parts were built is undone by CloseChannel, which also sends Leave if
        // both the link and the session exist.
        CloseChannel();
        return Fail("OpenChannel", TAVStatus::MediaFailure, e.what());
    }
    FTimer.start();
    return TAVStatus::Ok;
}

TAVStatus TAVEngine::CloseChannel()
{
    FTimer.stop();
    // Leave goes out while the link still exists; the branch and the capture attachment are
    // released before the link whose socket they were given.
    if (FLink && FSession) FLink->Send(FSession->Leave());
    FBranch.reset();
    if (FAttachment) {
        FHub.Capture().Detach(FAttachment);
        FAttachment = 0;
    }
    FLink.reset();
    FSession.reset();
    {
        std::lock_guard lock(FFrameLock);
        FPendingFrame = QImage();
    }
    if (FView) FView->Clear();
    if (FZoom) FZoom->Clear();
    return TAVStatus::Ok;
}

TAVStatus TAVEngine::SetChannelParamA(int32_t value)
{
    if (value <= 0) return Fail("SetChannelParamA", TAVStatus::InvalidArgument, std::to_string(value));
    FBitrateKbps = value;
    if (FAttachment) FHub.Capture().LimitBitrate(value * 1000);
    return TAVStatus::Ok;
}

TAVStatus TAVEngine::SetChannelParamB(int32_t value)
{
    if (value <= 0) return Fail("SetChannelParamB", TAVStatus::InvalidArgument, std::to_string(value));
    FPatienceMs = value;
    return TAVStatus::Ok;
}

TAVStatus TAVEngine::ShowVideo(int32_t show)
{
    if (show != 0 && show != 1) return Fail("ShowVideo", TAVStatus::InvalidArgument, std::to_string(show));
    FVideo = show == 1;
    if (!FVideo) {
        if (FView) FView->Clear();
        if (FZoom) FZoom->Clear();
    }
    return TAVStatus::Ok;
}

TAVStatus TAVEngine::PlayAudio(int32_t play)
{
    if (play != 0 && play != 1) return Fail("PlayAudio", TAVStatus::InvalidArgument, std::to_string(play));
    FAudio = play == 1;
    if (FBranch) FBranch->SetMuted(!FAudio);
    return TAVStatus::Ok;
}

TAVStatus TAVEngine::ZoomVideo()
{
    if (FZoom) {
        delete FZoom;
        return TAVStatus::Ok;
    }
    auto* zoom = new TVideoView();
    zoom->setAttribute(Qt::WA_DeleteOnClose);
    zoom->setWindowTitle(FView && FView->window() ? FView->window()->windowTitle() : QString());
    zoom->resize(640, 480);
    // When video is on, the zoom window starts with the last shown frame instead of waiting for
    // the next one.
    if (FVideo && FView) zoom->SetFrame(FView->Frame());
    connect(zoom, &TVideoView::Clicked, this, &TAVEngine::OnClick);
    FZoom = zoom;
    zoom->show();
    return TAVStatus::Ok;
}

int32_t TAVEngine::SaveSnapshot(const QString& path)
{
    const QImage frame = FView ? FView->Frame() : QImage();
    if (frame.isNull()) {
        Fail("SaveSnapshot", TAVStatus::MediaFailure, "no picture to save");
        return 0;
    }
    // Saved as BMP whatever the path's extension; the result is 1 on success and 0 on failure,
    // with the reason logged.
    if (!frame.save(path, "BMP")) {
        Fail("SaveSnapshot", TAVStatus::MediaFailure, "cannot write " + path.toStdString());
        return 0;
    }
    return 1;
}

std::optional<TMediaSession::TState> TAVEngine::LinkState() const
{
    if (!FSession) return std::nullopt;
    return FSession->State();
}

std::optional<TMediaNakReason> TAVEngine::Refusal() const
{
    return FSession ? FSession->Refusal() : std::nullopt;
}

void TAVEngine::SetStreamVolume(double volume)
{
    if (FBranch) FBranch->SetVolume(volume);
}

void TAVEngine::MediaFrame(const QImage& frame)
{
    {
        std::lock_guard lock(FFrameLock);
        FPendingFrame = frame;
    }
    // One delivery in flight at most: a slow GUI sees the newest frame, not a backlog.
    if (!FFramePending.exchange(true)) QMetaObject::invokeMethod(this, [this] { DeliverFrame(); }, Qt::QueuedConnection);
}

void TAVEngine::DeliverFrame()
{
    // The flag is cleared before the frame is taken, so a frame arriving during delivery queues
    // another call instead of being lost.
    FFramePending = false;
    QImage frame;
    {
        std::lock_guard lock(FFrameLock);
        frame = std::move(FPendingFrame);
        FPendingFrame = QImage();
    }
    // Frames that arrive after close, or while video is hidden, are dropped here.
    if (frame.isNull() || !FVideo || !IsOpen()) return;
    if (FView) FView->SetFrame(frame);
    if (FZoom) FZoom->SetFrame(frame);
    Q_EMIT OnVideoOut();
}

void TAVEngine::MediaLevel(uint32_t volume)
{
    QMetaObject::invokeMethod(this, [this, volume] { if (IsOpen()) Q_EMIT OnVolumeOut(volume); }, Qt::QueuedConnection);
}

void TAVEngine::MediaSpectrum(const TSpectrumData& data)
{
    QMetaObject::invokeMethod(
        this,
        [this, data] {
            if (!IsOpen()) return;
            // The spectrum is copied into a member so the pointer emitted with OnFFTOut stays
            // valid after the lambda returns, until the next spectrum replaces it.
            FSpectrum = data;
            Q_EMIT OnFFTOut(FSpectrum.data(), quint32(FSpectrum.size()));
        },
        Qt::QueuedConnection);
}

void TAVEngine::OnControl(const std::vector<uint8_t>& datagram)
{
    if (!FSession) return;
    // LinkChanged is emitted only when Receive returns true; a refusal present at that point is
    // logged with its reason number.
    if (FSession->Receive(datagram)) {
        if (auto reason = FSession->Refusal())
            WriteLog("TAVEngine: the media relay refused the link (reason " + std::to_string(int(*reason)) + ")");
        Q_EMIT LinkChanged();
    }
}

void TAVEngine::OnTick()
{
    if (!FLink || !FSession) return;
    const int64_t now = QDateTime::currentSecsSinceEpoch();
    // A receiver counts as starved when it is joined, patience is set and media has been silent
    // longer than FPatienceMs. For example, with patience 5000 and 6200 ms since media, Join is
    // sent instead of Tick.
    const bool starved = FBranch && FPatienceMs > 0 && FSession->State() == TMediaSession::TState::Joined
                         && FBranch->MsSinceMedia() > FPatienceMs;
    FLink->Send(starved ? FSession->Join(now) : FSession->Tick(now));
}
