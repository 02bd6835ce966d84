// The control bar under the mic column: the mic button with its menu (public mic, the three
// private mics, leave), the room's receive volume and the send volume with their mutes, and
// the buttons "高级设置" and "私麦管理" whose windows the room window opens.
#pragma once

#include <QFrame>

#include <functional>

class QMenu;
class QPushButton;
class QSlider;
class QToolButton;
class TMediaHub;

// The two volumes of the bar on the scale 0..65535: 0 the room's own playback (never the
// system's master), 1 the sent microphone sound.
class IMicVolumes {
public:
    enum TKind { Receive = 0, Send = 1 };
    static constexpr int Max = 65535;
    virtual ~IMicVolumes() = default;
    virtual int GetVolume(TKind kind) const = 0;
    virtual void SetVolume(TKind kind, int value) = 0;
    virtual bool Muted(TKind kind) const = 0;
    virtual void SetMute(TKind kind, bool muted) = 0;
};

// The volumes of the program's media hub (playback mix and capture). Reading them does not
// make the hub: until a mic plays the volumes stand as the hub starts them.
class THubVolumes : public IMicVolumes {
public:
    // hub(false): the hub if made, else nil; hub(true): made on demand.
    explicit THubVolumes(std::function<TMediaHub*(bool make)> hub) : FHub(std::move(hub)) {}
    int GetVolume(TKind kind) const override;
    void SetVolume(TKind kind, int value) override;
    bool Muted(TKind kind) const override;
    void SetMute(TKind kind, bool muted) override;

private:
    std::function<TMediaHub*(bool make)> FHub;
};

class TframeControl : public QFrame {
    Q_OBJECT
public:
    static constexpr int RowHeight = 22;

    // volumes may be nil (the bar then only chooses mics).
    explicit TframeControl(IMicVolumes* volumes, QWidget* parent = nullptr);

    // The mic button names the own mic state.
    void SetMicState(int micType);
    int MicState() const { return FMicState; }
    QString MicStateElement() const;

    QToolButton* btnAddMic;
    QMenu* popMic;
    QSlider* trdVolumeSend;
    QSlider* trdVolumeRece;
    QToolButton* btnVolumeSend;
    QToolButton* btnVolumeRece;
    QPushButton* btnAdvanced;
    QPushButton* btnPriMicManage;

Q_SIGNALS:
    // 1 to 4 to take that mic, 0 to leave it.
    void MicChosen(int micType);
    void AdvancedSettingsRequested();
    void PrivateMicManageRequested();

private:
    IMicVolumes* FVolumes;
    int FMicState = -1;
};
