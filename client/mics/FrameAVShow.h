// One mic slot: the picture and sound of the member on a mic through a TAVEngine, with the
// tool bar shown while the pointer is inside (zoom, video and sound switches, snapshot, close
// on floating frames), the name with the rank picture, the gift buttons, the menu, the
// spectrum strip, a volume of its own for that member and a level meter. A docked frame
// alternates between empty and showing; a floating one shows one private mic and can be
// dragged. The frame never destroys itself: whoever placed it does.
#pragma once

#include <QByteArray>
#include <QFrame>
#include <QPointer>
#include <QString>

#include <cstdint>
#include <functional>

#include "client/media/AVEngine.h"
#include "client/media/AudioMeters.h"
#include "client/media/MediaSession.h"

class QLabel;
class QMenu;
class QMovie;
class QSlider;
class QTimer;
class QToolButton;
class TAVEngine;
class TMediaHub;
class TMemberVolumes;

// The spectrum strip: eight bars from the (magnitude, 0) pairs of the spectrum event.
class TSpectrumStrip : public QWidget {
    Q_OBJECT
public:
    explicit TSpectrumStrip(QWidget* parent = nullptr);
    void SetData(const TSpectrumData& data);
    const TSpectrumData& Data() const { return FData; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    TSpectrumData FData{};
};

// The live level of the slot's sound (peak on the 16-bit sample scale).
class TLevelMeter : public QWidget {
    Q_OBJECT
public:
    explicit TLevelMeter(QWidget* parent = nullptr);
    void SetLevel(uint32_t peak);
    uint32_t Level() const { return FLevel; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    uint32_t FLevel = 0;
};

class TframeAVShow : public QFrame {
    Q_OBJECT
public:
    static constexpr int FrameWidth = 242;
    static constexpr int FrameHeight = 206;
    static constexpr int SnapshotDigits = 3;

    // The program's media, asked for when the first member is shown (nil: nobody can be shown).
    using THubSource = std::function<TMediaHub*()>;
    explicit TframeAVShow(THubSource hub, QWidget* parent = nullptr);
    ~TframeAVShow() override;

    // What the room window hands in once.
    void SetPictures(const QByteArray& videoBack, const QByteArray& videoWait);
    void SetProgramFolder(const QString& folder) { FProgramFolder = folder; }
    // "<program folder>Users/<account>/capture"; empty when the account cannot name a folder.
    void SetSnapshotFolder(const QString& folder) { FSnapshotFolder = folder; }
    // The room session the media link speaks for (room, own id, token, entry key).
    void SetIdentitySource(std::function<TMediaIdentity()> source) { FIdentity = std::move(source); }
    void SetMemberVolumes(TMemberVolumes* volumes) { FVolumes = volumes; }

    // Fills the slot and starts the stream; false (slot left empty, reason logged) when the
    // stream cannot start.
    bool ShowMember(bool local, uint32_t userId, const QString& name, int role, int vipLevel, int micType,
                    const QString& address, int port);
    void ClearSlot();
    void SetToolbarButtonsVisible(bool visible);
    // A movable private-mic window with a close button.
    void MakeFloating();
    void SetMemberName(const QString& name);

    uint32_t UserId() const { return FUserId; }
    const QString& MemberName() const { return FName; }
    int MicType() const { return FMicType; }
    bool Showing() const { return FUserId != 0; }
    bool IsLocal() const { return FLocal; }
    bool AudioOn() const { return FAudio; }
    bool VideoOn() const { return FVideo; }
    bool Floating() const { return FFloating; }
    int SnapshotCounter() const { return FCounter; }
    TAVEngine* Engine() const { return FEngine; }

    // The tool bar follows the pointer: shown exactly while pos (frame coordinates) is inside.
    void FollowPointer(const QPoint& pos);
    // The snapshot button's work; the saved path, empty when nothing was saved.
    QString TakeSnapshot();
    void SwitchAudio();
    void SwitchVideo();
    // Sets the menu's entries for the shown member ("取消主持" only on a docked public mic).
    void PrepareMenu();

    // Controls.
    QFrame* pnlVideoClient;
    QLabel* imgVideoBack;
    QLabel* imgFlash;
    TSpectrumStrip* pnlSpectrum;
    QFrame* pnlVideoTop;
    QToolButton* btnZoomIn;
    QToolButton* btnVideoSwitch;
    QToolButton* btnAudioSwitch;
    QToolButton* btnCaptureVideo;
    QToolButton* btnCloseVideo;
    QFrame* pnlVideoBottom;
    QLabel* lblName;
    QLabel* imgGif;
    QToolButton* btnGift1;
    QToolButton* btnGift2;
    QToolButton* btnVideoRecvMenu;
    QSlider* trkVolume;
    TLevelMeter* pbLevel;
    QMenu* popMenu;
    QAction* miChat;
    QAction* miGift;
    QAction* miCancelHost;
    QAction* miLocate;
    QTimer* Timer1;

Q_SIGNALS:
    void CloseRequested(uint32_t userId);
    void SnapshotSaved(const QString& path);
    void ChooseChatPartner(uint32_t userId, const QString& name);
    void ChooseGiftReceiver(uint32_t userId, const QString& name);
    void FindInUserList(uint32_t userId, const QString& name);
    void CancelHosting(uint32_t userId, const QString& name);
    void SendGift(uint32_t userId);
    void OpenGiftMenu(const QPoint& screenPos);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void BuildFrame();
    bool EnsureEngine();
    void LayoutVideo();
    void ShowIdle();
    void VideoArrived();
    void SpectrumArrived(const qint16* data, quint32 length);
    void MemberClicked();
    void OpenMenu();
    void VolumeMoved(int volume);
    bool StartStream(bool local, const QString& address, int port);

    THubSource FHub;
    QPointer<TAVEngine> FEngine;
    QMovie* FBackMovie = nullptr;
    QMovie* FWaitMovie = nullptr;
    QString FProgramFolder;
    QString FSnapshotFolder;
    std::function<TMediaIdentity()> FIdentity;
    TMemberVolumes* FVolumes = nullptr;

    uint32_t FUserId = 0;
    QString FName;
    int FMicType = -1;
    bool FLocal = false;
    bool FAudio = false;
    bool FVideo = false;
    bool FFloating = false;
    bool FVideoShown = false;
    int FCounter = 0;

    bool FDragging = false;
    QPoint FDragStart;
    QPoint FFrameStart;
};
