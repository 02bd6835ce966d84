/*
 * Builds a mic slot's frame: a video area with a background and a waiting animation, a hover
 * toolbar, a bottom bar with name, rank picture, level meter, volume slider and gift buttons, and
 * a context menu. The file also holds the spectrum strip and level meter widgets. ShowMember fills
 * the slot and opens the stream through a TAVEngine created on first use. ClearSlot closes the
 * channel, and ShowIdle resets the fields and widgets to empty. Engine signals feed the meter and
 * the spectrum, and the first video frame hides the placeholders. Most actions check Showing()
 * first. An event filter pauses hidden animations, turns clicks on the name into member selection,
 * and drags a floating frame.
 */
#include "client/mics/FrameAVShow.h"

#include <QBuffer>
#include <QCursor>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QMovie>
#include <QPainter>
#include <QSlider>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <string>
#include <utility>

#include "client/media/AVEngine.h"
#include "client/media/MediaHub.h"
#include "client/mics/MemberVolumes.h"
#include "client/mics/MicRules.h"
#include "shared/APIUtils.h"

namespace {

constexpr int ToolbarHeight = 22;
constexpr int BottomHeight = 24;
// Spectrum strip size in pixels. LayoutVideo places the strip 2 px in from the video area's
// bottom-left corner.
constexpr int SpectrumWidth = 60;
constexpr int SpectrumHeight = 24;
constexpr int DragBand = 20;  // a drag starts within the top pixels of the element
// Passed unchanged to both channel-parameter calls in StartStream.
constexpr int ChannelParam = 2500;
constexpr int LinkVersion = 100;

// Creates an auto-raised button with an object name, text and tooltip. The caller puts it into a
// layout.
QToolButton* ToolButton(QWidget* parent, const char* name, const QString& text, const QString& hint)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(QLatin1String(name));
    b->setText(text);
    b->setToolTip(hint);
    b->setAutoRaise(true);
    return b;
}

// Returns null for empty data or for data QMovie cannot read. The buffer is a child of the movie,
// so deleting the movie frees both.
QMovie* MovieOf(const QByteArray& gif, QObject* parent)
{
    if (gif.isEmpty()) return nullptr;
    auto* movie = new QMovie(parent);
    auto* buffer = new QBuffer(movie);
    buffer->setData(gif);
    buffer->open(QIODevice::ReadOnly);
    movie->setDevice(buffer);
    return movie->isValid() ? movie : (delete movie, nullptr);
}

void Log(const std::string& line)
{
    WriteLog("TframeAVShow: " + line);
}

}  // namespace

// ---------------------------------------------------------------- strip and meter

TSpectrumStrip::TSpectrumStrip(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("pnlSpectrum"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void TSpectrumStrip::SetData(const TSpectrumData& data)
{
    FData = data;
    update();
}

// Draws SpectrumBars bars from every second entry of FData, so FData needs at least twice that
// many entries. Each value, clamped to 0..255, scales to the strip height less 2 px. Example: with
// height 24, 255 gives 22 px and 128 gives 11 px.
void TSpectrumStrip::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), QColor(0, 0, 0, 96));
    const int bars = SpectrumBars;
    // Each bar takes its share of the width, less 1 px on each side as a gap.
    const double w = double(width()) / bars;
    for (int i = 0; i < bars; ++i) {
        const int value = std::clamp<int>(FData[size_t(2 * i)], 0, 255);
        const int h = value * (height() - 2) / 255;
        p.fillRect(QRectF(i * w + 1, height() - 1 - h, w - 2, h), QColor(80, 220, 80));
    }
}

TLevelMeter::TLevelMeter(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("pbLevel"));
    setFixedWidth(5);
}

void TLevelMeter::SetLevel(uint32_t peak)
{
    // Skips the repaint when the peak has not changed.
    if (peak == FLevel) return;
    FLevel = peak;
    update();
}

void TLevelMeter::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), QColor(40, 40, 40));
    // The peak is clamped to 32767 and scaled to the height. Example: 16383 on a 16 px meter gives
    // 7 px. Peaks above 29000 paint red instead of green.
    const int h = int(std::min<uint32_t>(FLevel, 32767) * uint32_t(height()) / 32767);
    const QColor colour = FLevel > 29000 ? QColor(230, 60, 40) : QColor(60, 200, 60);
    p.fillRect(QRect(0, height() - h, width(), h), colour);
}

// ---------------------------------------------------------------- the frame

TframeAVShow::TframeAVShow(THubSource hub, QWidget* parent) : QFrame(parent), FHub(std::move(hub))
{
    // The widgets exist before ShowIdle resets them, so each frame starts as an empty slot.
    BuildFrame();
    ShowIdle();
}

TframeAVShow::~TframeAVShow()
{
    // The stream stops before the widgets it paints into go.
    if (FEngine) FEngine->CloseChannel();
    delete FEngine;
}

void TframeAVShow::BuildFrame()
{
    setObjectName(QStringLiteral("frameAVShow"));
    setFrameShape(QFrame::Box);
    // The frame filters its own events too, so a press in its top band can start a drag in
    // eventFilter.
    installEventFilter(this);
    resize(FrameWidth, FrameHeight);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSpacing(0);

    pnlVideoClient = new QFrame(this);
    pnlVideoClient->setObjectName(QStringLiteral("pnlVideoClient"));
    pnlVideoClient->setStyleSheet(QStringLiteral("#pnlVideoClient { background: black; }"));
    layout->addWidget(pnlVideoClient, 1);
    imgVideoBack = new QLabel(pnlVideoClient);
    imgVideoBack->setObjectName(QStringLiteral("imgVideoBack"));
    imgVideoBack->setScaledContents(true);
    // Both animated labels are watched for Show and Hide, so that eventFilter can pause their
    // movies.
    imgVideoBack->installEventFilter(this);
    imgFlash = new QLabel(pnlVideoClient);
    imgFlash->setObjectName(QStringLiteral("imgFlash"));
    imgFlash->setAlignment(Qt::AlignCenter);
    // Transparent to the mouse, so presses on the waiting animation reach the widgets below it.
    imgFlash->setAttribute(Qt::WA_TransparentForMouseEvents);
    imgFlash->installEventFilter(this);
    pnlSpectrum = new TSpectrumStrip(pnlVideoClient);

    // A child of the video area rather than the layout. FollowPointer positions it over the top
    // edge and shows it only while the pointer is inside.
    pnlVideoTop = new QFrame(pnlVideoClient);
    pnlVideoTop->setObjectName(QStringLiteral("pnlVideoTop"));
    pnlVideoTop->setStyleSheet(QStringLiteral("#pnlVideoTop { background: rgba(0,0,0,128); } QToolButton { color: white; }"));
    auto* top = new QHBoxLayout(pnlVideoTop);
    top->setContentsMargins(2, 0, 2, 0);
    top->setSpacing(2);
    btnZoomIn = ToolButton(pnlVideoTop, "btnZoomIn", QStringLiteral("放大"), QStringLiteral("放大"));
    btnVideoSwitch = ToolButton(pnlVideoTop, "btnVideoSwitch", QStringLiteral("视频"), QStringLiteral("视频开关"));
    btnAudioSwitch = ToolButton(pnlVideoTop, "btnAudioSwitch", QStringLiteral("声音"), QStringLiteral("声音开关"));
    btnVideoSwitch->setCheckable(true);
    btnAudioSwitch->setCheckable(true);
    btnCaptureVideo = ToolButton(pnlVideoTop, "btnCaptureVideo", QStringLiteral("拍照"), QStringLiteral("拍照"));
    btnCloseVideo = ToolButton(pnlVideoTop, "btnCloseVideo", QStringLiteral("×"), QStringLiteral("关闭"));
    for (QToolButton* b : {btnZoomIn, btnVideoSwitch, btnAudioSwitch, btnCaptureVideo}) top->addWidget(b);
    top->addStretch(1);
    top->addWidget(btnCloseVideo);

    pnlVideoBottom = new QFrame(this);
    pnlVideoBottom->setObjectName(QStringLiteral("pnlVideoBottom"));
    pnlVideoBottom->setFixedHeight(BottomHeight);
    pnlVideoBottom->setStyleSheet(QStringLiteral("#pnlVideoBottom { background: #e6edf7; } "
                                                 "#lblName { color: #16407a; font-weight: bold; }"));
    // The bar is watched so a floating frame can be dragged by it. Mouse positions are in the
    // bar's own coordinates, so a press in its top 20 px starts a drag.
    pnlVideoBottom->installEventFilter(this);
    auto* bottom = new QHBoxLayout(pnlVideoBottom);
    bottom->setContentsMargins(2, 0, 2, 0);
    bottom->setSpacing(3);
    imgGif = new QLabel(pnlVideoBottom);
    imgGif->setObjectName(QStringLiteral("imgGif"));
    imgGif->setFixedSize(16, 16);
    lblName = new QLabel(pnlVideoBottom);
    lblName->setObjectName(QStringLiteral("lblName"));
    lblName->installEventFilter(this);
    trkVolume = new QSlider(Qt::Horizontal, pnlVideoBottom);
    trkVolume->setObjectName(QStringLiteral("trkVolume"));
    trkVolume->setRange(0, TMemberVolumes::Full);
    trkVolume->setValue(TMemberVolumes::Full);
    trkVolume->setFixedWidth(48);
    trkVolume->setToolTip(QStringLiteral("此人的音量"));
    pbLevel = new TLevelMeter(pnlVideoBottom);
    pbLevel->setFixedHeight(16);
    btnGift1 = ToolButton(pnlVideoBottom, "btnGift1", QStringLiteral("送礼"), QStringLiteral("赠送礼物"));
    btnGift2 = ToolButton(pnlVideoBottom, "btnGift2", QStringLiteral("▾"), QStringLiteral("选择礼物"));
    btnVideoRecvMenu = ToolButton(pnlVideoBottom, "btnVideoRecvMenu", QStringLiteral("≡"), QStringLiteral("菜单"));
    bottom->addWidget(imgGif);
    bottom->addWidget(lblName, 1);
    bottom->addWidget(pbLevel);
    bottom->addWidget(trkVolume);
    bottom->addWidget(btnGift1);
    bottom->addWidget(btnGift2);
    bottom->addWidget(btnVideoRecvMenu);
    layout->addWidget(pnlVideoBottom);

    popMenu = new QMenu(this);
    popMenu->setObjectName(QStringLiteral("popMenu"));
    miChat = popMenu->addAction(QStringLiteral("选中聊天"));
    miGift = popMenu->addAction(QStringLiteral("选中赠送"));
    miCancelHost = popMenu->addAction(QStringLiteral("取消主持"));
    popMenu->addSeparator();
    miLocate = popMenu->addAction(QStringLiteral("用户定位"));
    connect(miChat, &QAction::triggered, this, [this] {
        if (Showing()) Q_EMIT ChooseChatPartner(FUserId, FName);
    });
    connect(miGift, &QAction::triggered, this, [this] {
        if (Showing()) Q_EMIT ChooseGiftReceiver(FUserId, FName);
    });
    connect(miCancelHost, &QAction::triggered, this, [this] {
        // Hosting can only be cancelled for a public mic.
        if (Showing() && FMicType == MicPublic) Q_EMIT CancelHosting(FUserId, FName);
    });
    connect(miLocate, &QAction::triggered, this, [this] {
        if (Showing()) Q_EMIT FindInUserList(FUserId, FName);
    });

    connect(btnZoomIn, &QToolButton::clicked, this, [this] {
        if (Showing() && FEngine) FEngine->ZoomVideo();
    });
    connect(btnVideoSwitch, &QToolButton::clicked, this, &TframeAVShow::SwitchVideo);
    connect(btnAudioSwitch, &QToolButton::clicked, this, &TframeAVShow::SwitchAudio);
    connect(btnCaptureVideo, &QToolButton::clicked, this, &TframeAVShow::TakeSnapshot);
    // Unlike the other actions, close is emitted even for an empty slot, and then with FUserId 0.
    connect(btnCloseVideo, &QToolButton::clicked, this, [this] { Q_EMIT CloseRequested(FUserId); });
    connect(btnGift1, &QToolButton::clicked, this, [this] {
        if (Showing()) Q_EMIT SendGift(FUserId);
    });
    connect(btnGift2, &QToolButton::clicked, this, [this] {
        // The gift menu opens at the button's bottom-right corner, in screen coordinates.
        if (Showing()) Q_EMIT OpenGiftMenu(btnGift2->mapToGlobal(QPoint(btnGift2->width(), btnGift2->height())));
    });
    connect(btnVideoRecvMenu, &QToolButton::clicked, this, &TframeAVShow::OpenMenu);
    connect(trkVolume, &QSlider::valueChanged, this, &TframeAVShow::VolumeMoved);

    // Polls the cursor every 500 ms to show or hide the toolbar. ShowMember starts the timer, and
    // ShowIdle stops it.
    Timer1 = new QTimer(this);
    Timer1->setInterval(500);
    connect(Timer1, &QTimer::timeout, this, [this] { FollowPointer(mapFromGlobal(QCursor::pos())); });
}

// Creates the engine once, and only when the hub source yields a hub. While none is available it
// returns false, so StartStream gives up. The engine's view is lowered under the placeholders and
// filtered for clicks and drags.
bool TframeAVShow::EnsureEngine()
{
    if (FEngine) return true;
    TMediaHub* hub = FHub ? FHub() : nullptr;
    if (!hub) return false;
    FEngine = new TAVEngine(*hub, pnlVideoClient);
    connect(FEngine, &TAVEngine::OnVideoOut, this, &TframeAVShow::VideoArrived);
    connect(FEngine, &TAVEngine::OnFFTOut, this, &TframeAVShow::SpectrumArrived);
    connect(FEngine, &TAVEngine::OnVolumeOut, this, [this](quint32 v) {
        if (Showing()) pbLevel->SetLevel(v);
    });
    connect(FEngine, &TAVEngine::OnClick, this, &TframeAVShow::MemberClicked);
    FEngine->View()->installEventFilter(this);
    FEngine->View()->show();
    FEngine->View()->lower();
    LayoutVideo();
    return true;
}

// Replaces both animations; a null result leaves its label empty. Each movie starts and is paused
// at once if its label is hidden. eventFilter ignores movies that are NotRunning, so the movie has
// to be running for a later Show to resume it.
void TframeAVShow::SetPictures(const QByteArray& videoBack, const QByteArray& videoWait)
{
    delete FBackMovie;
    delete FWaitMovie;
    FBackMovie = MovieOf(videoBack, this);
    FWaitMovie = MovieOf(videoWait, this);
    imgVideoBack->setMovie(FBackMovie);
    imgFlash->setMovie(FWaitMovie);
    for (auto [label, movie] : {std::pair{imgVideoBack, FBackMovie}, std::pair{imgFlash, FWaitMovie}}) {
        if (!movie) continue;
        movie->start();
        movie->setPaused(!label->isVisible());
    }
}

// Resets every field and widget to the empty state. It does not close the stream; ClearSlot does
// that before calling here.
void TframeAVShow::ShowIdle()
{
    FUserId = 0;
    FName.clear();
    FMicType = MicOff;
    FLocal = false;
    FAudio = false;
    FVideo = false;
    FVideoShown = false;
    Timer1->stop();
    lblName->clear();
    imgGif->clear();
    imgVideoBack->show();
    imgVideoBack->raise();
    imgFlash->hide();
    pnlSpectrum->hide();
    pnlVideoTop->hide();
    pbLevel->SetLevel(0);
    trkVolume->setEnabled(false);
    btnGift1->setEnabled(false);
    btnGift2->setEnabled(false);
    btnAudioSwitch->setChecked(false);
    btnVideoSwitch->setChecked(false);
    SetToolbarButtonsVisible(false);
    LayoutVideo();
}

bool TframeAVShow::StartStream(bool local, const QString& address, int port)
{
    if (!EnsureEngine()) {
        Log("no media for the slot of " + std::to_string(FUserId));
        return false;
    }
    // Takes the identity from the optional provider, with MemberId replaced by this slot's user.
    TMediaIdentity identity = FIdentity ? FIdentity() : TMediaIdentity{};
    identity.MemberId = FUserId;
    FEngine->SetIdentity(identity);
    // All three engine calls run while the list is built, before the loop looks at them. The loop
    // then logs the first non-Ok status in list order and returns false.
    for (auto [what, status] : {std::pair{"SetChannelParamA", FEngine->SetChannelParamA(ChannelParam)},
                                std::pair{"SetChannelParamB", FEngine->SetChannelParamB(ChannelParam)},
                                std::pair{"OpenChannel", FEngine->OpenChannel(address, port, LinkVersion, local ? 1 : 0)}}) {
        if (status != TAVStatus::Ok) {
            Log(std::string(what) + " failed for " + std::to_string(FUserId) + ": " + StatusText(status));
            return false;
        }
    }
    // A local stream plays with mode 0 and a remote one with mode 1.
    if (FEngine->PlayAudio(local ? 0 : 1) != TAVStatus::Ok) {
        Log("PlayAudio failed for " + std::to_string(FUserId));
        return false;
    }
    return true;
}

bool TframeAVShow::ShowMember(bool local, uint32_t userId, const QString& name, int role, int vipLevel,
                              int micType, const QString& address, int port)
{
    // userId 0 is refused because ShowIdle uses 0 for an empty slot. A member already shown is
    // cleared first, so switching members closes the old channel.
    if (userId == 0) return false;
    if (Showing()) ClearSlot();
    SetToolbarButtonsVisible(true);
    FUserId = userId;
    FName = name;
    FMicType = micType;
    FLocal = local;
    lblName->setText(name);
    Timer1->start();
    imgFlash->show();
    imgFlash->raise();
    imgVideoBack->hide();
    if (!StartStream(local, address, port)) {
        // Half a slot helps nobody: back to empty.
        ClearSlot();
        return false;
    }
    // FAudio tracks whether audio plays, and it is off for one's own stream. The switch buttons
    // show checked when their medium is off.
    FAudio = !local;
    btnAudioSwitch->setChecked(local);
    FVideo = true;
    btnVideoSwitch->setChecked(false);
    btnGift1->setEnabled(true);
    btnGift2->setEnabled(true);
    // The member's own remembered volume; nobody plays back the own voice.
    const int volume = FVolumes && !local ? FVolumes->Volume(userId) : TMemberVolumes::Full;
    {
        // Blocking valueChanged keeps the programmatic set from reaching VolumeMoved and storing
        // the value back.
        const QSignalBlocker quiet(trkVolume);
        trkVolume->setValue(volume);
    }
    trkVolume->setEnabled(!local);
    // The slider value is turned into a 0..1 factor: a slider at half of Full gives 0.5.
    FEngine->SetStreamVolume(volume / double(TMemberVolumes::Full));
    const QString picture = RankPicturePath(FProgramFolder, role, vipLevel);
    // The rank picture is shown only when a program folder is set and the file exists. Otherwise
    // the label stays cleared.
    if (!FProgramFolder.isEmpty() && QFileInfo::exists(picture))
        imgGif->setPixmap(QPixmap(picture).scaled(16, 16, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    LayoutVideo();
    return true;
}

void TframeAVShow::ClearSlot()
{
    // The stream closes before the widgets return to idle.
    if (FEngine) FEngine->CloseChannel();
    ShowIdle();
}

void TframeAVShow::SetToolbarButtonsVisible(bool visible)
{
    for (QToolButton* b : {btnZoomIn, btnVideoSwitch, btnAudioSwitch, btnCaptureVideo}) b->setVisible(visible);
}

void TframeAVShow::MakeFloating()
{
    // Once floating, a frame stays floating. LayoutVideo hides the close button only for frames
    // that are not floating, and PrepareMenu keeps cancel-hosting hidden.
    FFloating = true;
    btnCloseVideo->setVisible(true);
    miCancelHost->setVisible(false);
    setWindowTitle(QStringLiteral("私麦"));
}

void TframeAVShow::SetMemberName(const QString& name)
{
    if (!Showing()) return;
    FName = name;
    lblName->setText(name);
}

void TframeAVShow::FollowPointer(const QPoint& pos)
{
    // pos is in the frame's coordinates, and an empty slot never shows the toolbar.
    const bool inside = Showing() && rect().contains(pos);
    pnlVideoTop->setVisible(inside);
    if (inside) {
        pnlVideoTop->setGeometry(0, 0, pnlVideoClient->width(), ToolbarHeight);
        pnlVideoTop->raise();
    }
}

QString TframeAVShow::TakeSnapshot()
{
    // Returns the saved path. It returns an empty string when nothing is shown, when no folder is
    // set, when the folder cannot be created, or when the engine reports anything but 1.
    if (!Showing() || !FEngine) return {};
    if (FSnapshotFolder.isEmpty()) {
        Log("no snapshot folder for this account");
        return {};
    }
    if (!QDir().mkpath(FSnapshotFolder)) {
        Log("cannot create " + FSnapshotFolder.toStdString());
        return {};
    }
    const QString path = NextSnapshotPath(FSnapshotFolder, FUserId, FCounter);
    if (FEngine->SaveSnapshot(path) != 1) return {};
    Q_EMIT SnapshotSaved(path);
    return path;
}

void TframeAVShow::SwitchAudio()
{
    // On an empty slot the toggle caused by the click is undone and nothing else happens.
    if (!Showing() || !FEngine) {
        btnAudioSwitch->setChecked(false);
        return;
    }
    FAudio = !FAudio;
    btnAudioSwitch->setChecked(!FAudio);
    if (FEngine->PlayAudio(FAudio ? 1 : 0) != TAVStatus::Ok) Log("PlayAudio failed");
    // The strip hides here and comes back with the next nonzero spectrum, but only if audio plays
    // or the stream is local.
    pnlSpectrum->hide();
}

void TframeAVShow::SwitchVideo()
{
    if (!Showing() || !FEngine) {
        btnVideoSwitch->setChecked(false);
        return;
    }
    FVideo = !FVideo;
    btnVideoSwitch->setChecked(!FVideo);
    if (FEngine->ShowVideo(FVideo ? 1 : 0) != TAVStatus::Ok) Log("ShowVideo failed");
    // The background covers the video area while video is off, and the spectrum is raised above
    // whatever is on top.
    imgVideoBack->setVisible(!FVideo);
    if (!FVideo) imgVideoBack->raise();
    pnlSpectrum->raise();
    pnlSpectrum->update();
}

void TframeAVShow::VideoArrived()
{
    // FVideoShown lets only the first frame after ShowMember act. ShowIdle resets it.
    if (!Showing() || FVideoShown) return;
    FVideoShown = true;
    // After the current event: the picture is painted first.
    QMetaObject::invokeMethod(this, [this] {
        // The slot may have been cleared before the queued call runs, so it checks again.
        if (!Showing()) return;
        imgVideoBack->hide();
        imgFlash->hide();
        LayoutVideo();
    }, Qt::QueuedConnection);
}

void TframeAVShow::SpectrumArrived(const qint16* data, quint32 length)
{
    if (!Showing() || !data) return;
    // Copies at most values.size() entries and zero-fills the rest. An all-zero report is ignored,
    // so silence leaves the last bars drawn.
    TSpectrumData values{};
    bool any = false;
    for (quint32 i = 0; i < length; ++i) {
        if (data[i] != 0) any = true;
        if (i < values.size()) values[i] = data[i];
    }
    if (!any) return;
    pnlSpectrum->SetData(values);
    if (FAudio || FLocal) {
        pnlSpectrum->show();
        pnlSpectrum->raise();
    }
}

void TframeAVShow::MemberClicked()
{
    // An empty slot names nobody.
    if (!Showing()) return;
    // One click selects the member for chat, for gifts and in the user list at once.
    Q_EMIT ChooseChatPartner(FUserId, FName);
    Q_EMIT ChooseGiftReceiver(FUserId, FName);
    Q_EMIT FindInUserList(FUserId, FName);
}

void TframeAVShow::OpenMenu()
{
    if (!Showing()) return;
    PrepareMenu();
    popMenu->popup(QCursor::pos());
}

void TframeAVShow::PrepareMenu()
{
    // Cancel-hosting is offered only for a public mic in a docked frame.
    miCancelHost->setVisible(FMicType == MicPublic && !FFloating);
}

void TframeAVShow::VolumeMoved(int volume)
{
    // Has no effect on one's own stream. Otherwise the volume goes to the engine and is remembered
    // per member.
    if (!Showing() || FLocal) return;
    if (FEngine) FEngine->SetStreamVolume(volume / double(TMemberVolumes::Full));
    if (FVolumes) FVolumes->SetVolume(FUserId, volume);
}

void TframeAVShow::LayoutVideo()
{
    const QRect area = pnlVideoClient->rect();
    // The engine view, the background and the flash label all fill the whole video area, stacked
    // by earlier raise and lower calls.
    if (FEngine && FEngine->View()) FEngine->View()->setGeometry(area);
    imgVideoBack->setGeometry(area);
    imgFlash->setGeometry(area);
    pnlSpectrum->setGeometry(2, area.height() - SpectrumHeight - 2, SpectrumWidth, SpectrumHeight);
    if (pnlVideoTop->isVisible()) pnlVideoTop->setGeometry(0, 0, area.width(), ToolbarHeight);
    if (!FFloating) btnCloseVideo->setVisible(false);
}

void TframeAVShow::resizeEvent(QResizeEvent* event)
{
    QFrame::resizeEvent(event);
    LayoutVideo();
}

bool TframeAVShow::eventFilter(QObject* watched, QEvent* event)
{
    // A picture nobody sees is not animated: every slot would otherwise decode frames all evening.
    if (event->type() == QEvent::Show || event->type() == QEvent::Hide) {
        // Only the two animated labels map to a movie. For any other watched object, movie is
        // null.
        QMovie* movie = watched == imgFlash ? FWaitMovie : watched == imgVideoBack ? FBackMovie : nullptr;
        if (movie && movie->state() != QMovie::NotRunning) movie->setPaused(event->type() == QEvent::Hide);
    }
    const bool video = FEngine && watched == FEngine->View();
    if (event->type() == QEvent::MouseButtonRelease && watched == lblName) {
        // A release on the name selects the member unless it ended a drag. A release within 3 px
        // (Manhattan) of the press still counts: a press at (100,50) and a release at (101,51)
        // give 2, which is a click.
        if (!FDragging || (static_cast<QMouseEvent*>(event)->globalPosition().toPoint() - FDragStart).manhattanLength() < 3)
            MemberClicked();
    }
    if (FFloating) {
        // Cast for every event type, but read only in the mouse cases below.
        auto* mouse = static_cast<QMouseEvent*>(event);
        switch (event->type()) {
        case QEvent::MouseButtonPress:
            if (mouse->button() == Qt::LeftButton
                && ((video && FMicType > MicPublic) || (!video && mouse->position().y() < DragBand))) {
                FDragging = true;
                FDragStart = mouse->globalPosition().toPoint();
                FFrameStart = pos();
                // Taken here so the moves come back to this element; the video keeps its
                // own press (its click names the member).
                if (!video) return true;
            }
            break;
        case QEvent::MouseMove:
            if (FDragging && (mouse->buttons() & Qt::LeftButton)) {
                QPoint target = FFrameStart + mouse->globalPosition().toPoint() - FDragStart;
                if (parentWidget()) {
                    const QRect room = parentWidget()->rect();
                    // Keeps at least 40 px of the frame inside the parent horizontally, and keeps
                    // its top between the parent's top and 20 px above its bottom. Example: with a
                    // parent 800 px wide and a frame 200 px wide, x stays in -160..759.
                    target.setX(std::clamp(target.x(), room.left() - width() + 40, room.right() - 40));
                    target.setY(std::clamp(target.y(), room.top(), room.bottom() - 20));
                }
                move(target);
            }
            break;
        case QEvent::MouseButtonRelease:
            // The name check above has already run for this release, so it still sees whether the
            // press began a drag.
            FDragging = false;
            break;
        default:
            break;
        }
    }
    return QFrame::eventFilter(watched, event);
}
