// The mics of one room window: the three docked mic frames, the mic control bar, the
// floating private-mic frames and the viewers of the own private mic. It turns the engine's
// mic reports into what the frames show and the bar's and frames' commands into engine
// calls; what belongs to other parts of the window (chat targets, the user list, gifts,
// settings windows) leaves through the hooks and signals.
#pragma once

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "client/mics/FrameAVShow.h"
#include "client/mics/PersonMicManage.h"
#include "client/mics/PriMicMng.h"

class QFrame;
class QWidget;
class IClientEngine;
class IMicVolumes;
class TMediaHub;
class TMemberVolumes;
class TframeAVShow;
class TframeControl;
struct TSessionRecord;

struct TRoomMicsParts {
    // hub(false): the program's media if made; hub(true): made on demand. Empty: nobody can
    // be shown.
    std::function<TMediaHub*(bool make)> Hub;
    QString ProgramFolder;     // "Dat/<n>.gif" rank pictures
    QString SnapshotFolder;    // empty when the account cannot name a folder
    QString VolumesPath;       // the remembered per-member volumes; empty: for this run only
    QByteArray VideoBack;      // "gifVideoBack"
    QByteArray VideoWait;      // "gifVideoWait"
};

struct TRoomMicsHooks {
    std::function<IClientEngine*()> Engine;
    std::function<const TSessionRecord*()> Self;
    std::function<uint16_t()> UserLine;
    // A system line (GBK) for the member's private chat pane.
    std::function<void(const std::string& text)> Notice;
    // The engine's side of the mic command (asking for a mic, leaving it).
    std::function<void(int micType)> RequestMic;
};

class TRoomMics : public QObject {
    Q_OBJECT
public:
    // The docked frames fill docks; the control bar fills controlArea; floating frames live
    // inside room.
    TRoomMics(QWidget* room, const std::array<QFrame*, 3>& docks, QFrame* controlArea, TRoomMicsParts parts,
              TRoomMicsHooks hooks);
    ~TRoomMics() override;

    // The engine's reports.
    void MicOpened(bool own, uint32_t userId, const QString& name, int role, int vipLevel, int micType, int slot,
                   uint32_t address1, uint32_t address2, uint16_t port);
    void MicClosed(int32_t userId, int32_t slot);
    void PrivateViewer(uint32_t userId, const QString& name, uint16_t vipLevel, uint16_t role, bool added);
    void PrivateMicDropped(uint32_t hostId);
    void UserLeft(uint32_t userId);
    void UserProfileChanged(uint32_t userId, const QString& name);
    void OwnMicChanged(int micType);
    // Every mic display emptied (lost connection, a new room view).
    void Reset();

    // The mic command of the bar: 1 to 4 asks for that mic, 0 leaves it and empties the own
    // mic frame.
    void MicCommand(int micType);
    // "我的私麦" on the viewers of the own private mic (the room checks the member has one).
    void ShowPersonMic();
    // The close button of a floating frame.
    void CloseRequested(uint32_t userId);

    TframeAVShow* Docked(int slot) const { return FDocked.at(size_t(slot)); }
    TframeControl* Control() const { return FControl; }
    TPriMicMng& PrivateMics() { return FPrivate; }
    TPersonMicManage& Viewers() { return FViewers; }
    TfrmPersonMic* PersonMicWindow() const { return FPersonMic; }
    TframeAVShow* OwnFrame() const { return FOwnFrame; }

Q_SIGNALS:
    void ChooseChatPartner(uint32_t userId, const QString& name);
    void ChooseGiftReceiver(uint32_t userId, const QString& name);
    void FindInUserList(uint32_t userId, const QString& name);
    void SendGift(uint32_t userId);
    void OpenGiftMenu(const QPoint& screenPos);
    void AdvancedSettingsRequested();
    void PrivateMicManageRequested();

private:
    TframeAVShow* NewFrame(QWidget* parent);
    void ConnectFrame(TframeAVShow* frame, bool docked);
    void ShowOnFrame(TframeAVShow* frame, bool own, uint32_t userId, const QString& name, int role, int vipLevel,
                     int micType, const QString& address, uint16_t port);
    void OpenPrivate(bool own, uint32_t userId, const QString& name, int role, int vipLevel, int micType,
                     const QString& address, uint16_t port);
    void ForgetOwnFrameIf(TframeAVShow* frame);
    void RefillPersonMic();
    uint32_t OwnId() const;
    void Notice(const char* utf8) const;

    QWidget* FRoom;
    TRoomMicsParts FParts;
    TRoomMicsHooks FHooks;
    std::unique_ptr<TMemberVolumes> FVolumes;
    std::unique_ptr<IMicVolumes> FMicVolumes;
    std::array<QPointer<TframeAVShow>, 3> FDocked{};
    TframeControl* FControl = nullptr;
    TPriMicMng FPrivate;
    TPersonMicManage FViewers;
    QPointer<TfrmPersonMic> FPersonMic;
    QPointer<TframeAVShow> FOwnFrame;
};
