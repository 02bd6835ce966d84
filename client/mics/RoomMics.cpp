/*
 * Builds the three docked mic frames and the control bar inside the given areas, then routes the
 * engine's reports to those frames, to floating private-mic frames kept in FPrivate, and to the
 * viewer list FViewers. Bar commands and frame buttons go the other way, to the engine through the
 * hooks or out as signals. FOwnFrame tracks whichever frame shows the own member, and it is
 * cleared whenever that frame is emptied or removed. The viewer window is built on first use and
 * refilled after every viewer change.
 */
#include "client/mics/RoomMics.h"

#include <QDateTime>
#include <QFrame>
#include <QPushButton>
#include <QVBoxLayout>

#include "client/media/MediaHub.h"
#include "client/mics/FrameAVShow.h"
#include "client/mics/FrameControl.h"
#include "client/mics/MemberVolumes.h"
#include "client/mics/MicRules.h"
#include "protocol/ChatData.h"
#include "engine/ClientEngineInf.h"
#include "shared/APIUtils.h"
#include "shared/GbkText.h"

namespace {

// Gives the area a margin-free vertical layout, so the single content widget fills it completely.
void Fill(QFrame* area, QWidget* content)
{
    auto* layout = new QVBoxLayout(area);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(content);
}

}  // namespace

// The docked frames are parented to their dock areas, and the floating ones to the room. The
// control bar gets a null volume source when no hub function was given. The private-mic manage
// button stays disabled until OwnMicChanged reports a private mic.
TRoomMics::TRoomMics(QWidget* room, const std::array<QFrame*, 3>& docks, QFrame* controlArea, TRoomMicsParts parts,
                     TRoomMicsHooks hooks)
    : QObject(room),
      FRoom(room),
      FParts(std::move(parts)),
      FHooks(std::move(hooks)),
      FVolumes(std::make_unique<TMemberVolumes>(FParts.VolumesPath)),
      FPrivate(TframeAVShow::FrameWidth, TframeAVShow::FrameHeight)
{
    for (size_t i = 0; i < docks.size(); ++i) {
        FDocked[i] = NewFrame(docks[i]);
        // Index 0 to 2 gives the names "frameAV1Show" to "frameAV3Show".
        FDocked[i]->setObjectName(QStringLiteral("frameAV%1").arg(i + 1) + QStringLiteral("Show"));
        Fill(docks[i], FDocked[i]);
        ConnectFrame(FDocked[i], true);
    }
    if (FParts.Hub) FMicVolumes = std::make_unique<THubVolumes>(FParts.Hub);
    FControl = new TframeControl(FMicVolumes.get(), controlArea);
    Fill(controlArea, FControl);
    FControl->btnPriMicManage->setEnabled(false);
    connect(FControl, &TframeControl::MicChosen, this, &TRoomMics::MicCommand);
    connect(FControl, &TframeControl::PrivateMicManageRequested, this, &TRoomMics::PrivateMicManageRequested);
    connect(FControl, &TframeControl::AdvancedSettingsRequested, this, &TRoomMics::AdvancedSettingsRequested);
}

TRoomMics::~TRoomMics()
{
    // The frames' streams end before the media hub can go.
    FPrivate.Clear();
    // Docked frames belong to their dock areas, so they are only emptied here; the floating ones
    // are destroyed through the list.
    for (TframeAVShow* frame : FDocked)
        if (frame) frame->ClearSlot();
}

TframeAVShow* TRoomMics::NewFrame(QWidget* parent)
{
    TframeAVShow::THubSource hub;
    // Each frame's source always asks for the hub to be made on demand. Without a Hub function the
    // source stays empty.
    if (FParts.Hub) hub = [source = FParts.Hub] { return source(true); };
    auto* frame = new TframeAVShow(hub, parent);
    frame->SetPictures(FParts.VideoBack, FParts.VideoWait);
    frame->SetProgramFolder(FParts.ProgramFolder);
    frame->SetSnapshotFolder(FParts.SnapshotFolder);
    frame->SetMemberVolumes(FVolumes.get());
    // The identity is read through the hooks each time it is asked for, so it follows the current
    // session and room. A missing session or engine leaves those fields at their defaults.
    frame->SetIdentitySource([this] {
        TMediaIdentity identity;
        const TSessionRecord* self = FHooks.Self ? FHooks.Self() : nullptr;
        IClientEngine* engine = FHooks.Engine ? FHooks.Engine() : nullptr;
        if (self) {
            identity.OwnId = self->UserId;
            identity.SessionToken = self->SessionToken;
            identity.EntryKey = std::string(self->EntryKey.View());
        }
        if (engine)
            if (const TRoomRecord* room = engine->GetRoom()) identity.RoomId = room->RoomId;
        return identity;
    });
    return frame;
}

void TRoomMics::ConnectFrame(TframeAVShow* frame, bool docked)
{
    // The own member is nobody's chat partner or gift receiver.
    connect(frame, &TframeAVShow::ChooseChatPartner, this, [this](uint32_t id, const QString& name) {
        if (id != OwnId()) Q_EMIT ChooseChatPartner(id, name);
    });
    connect(frame, &TframeAVShow::ChooseGiftReceiver, this, [this](uint32_t id, const QString& name) {
        if (id != OwnId()) Q_EMIT ChooseGiftReceiver(id, name);
    });
    connect(frame, &TframeAVShow::FindInUserList, this, &TRoomMics::FindInUserList);
    connect(frame, &TframeAVShow::SendGift, this, &TRoomMics::SendGift);
    connect(frame, &TframeAVShow::OpenGiftMenu, this, &TRoomMics::OpenGiftMenu);
    connect(frame, &TframeAVShow::SnapshotSaved, this, [this](const QString& path) {
        if (FHooks.Notice) FHooks.Notice(ToGbk(QStringLiteral("您拍的照片路径是: ") + path));
    });
    if (docked) {
        connect(frame, &TframeAVShow::CancelHosting, this, [this](uint32_t id, const QString&) {
            const TSessionRecord* self = FHooks.Self ? FHooks.Self() : nullptr;
            IClientEngine* engine = FHooks.Engine ? FHooks.Engine() : nullptr;
            // Taking a member off a docked mic needs a session, a reachable engine and an own role
            // above 29; otherwise the click does nothing.
            if (self && engine && self->Role > 29) engine->RemoveFromMic(id);
        });
    } else {
        // Queued: the list destroys the frame whose button is being handled.
        connect(frame, &TframeAVShow::CloseRequested, this, &TRoomMics::CloseRequested, Qt::QueuedConnection);
    }
}

uint32_t TRoomMics::OwnId() const
{
    const TSessionRecord* self = FHooks.Self ? FHooks.Self() : nullptr;
    return self ? self->UserId : 0;
}

void TRoomMics::Notice(const char* utf8) const
{
    if (FHooks.Notice) FHooks.Notice(ToGbk(QString::fromUtf8(utf8)));
}

void TRoomMics::ShowOnFrame(TframeAVShow* frame, bool own, uint32_t userId, const QString& name, int role,
                            int vipLevel, int micType, const QString& address, uint16_t port)
{
    // FOwnFrame changes only when the frame accepted the member.
    if (!frame->ShowMember(own, userId, name, role, vipLevel, micType, address, port)) return;
    if (own) FOwnFrame = frame;
}

void TRoomMics::MicOpened(bool own, uint32_t userId, const QString& name, int role, int vipLevel, int micType,
                          int slot, uint32_t address1, uint32_t address2, uint16_t port)
{
    if (own) FControl->SetMicState(micType);
    // The user's line, or 0 without that hook, chooses which of the two reported addresses the
    // frame connects to.
    const uint16_t line = FHooks.UserLine ? FHooks.UserLine() : 0;
    const QString address = QString::fromStdString(IpToText(ChooseMediaAddress(line, address1, address2)));
    // MicPublic goes to a docked frame and higher types go to a floating frame. Lower types change
    // only the bar, and only for the own member.
    if (micType == MicPublic) {
        // A slot outside 0 to PublicSlots-1 is logged and dropped, so it can never index past the
        // docked frames.
        if (slot < 0 || slot >= PublicSlots) {
            WriteLog("Mic opened in slot " + std::to_string(slot) + ", which does not exist");
            return;
        }
        ShowOnFrame(FDocked[size_t(slot)], own, userId, name, role, vipLevel, micType, address, port);
    } else if (micType > MicPublic) {
        OpenPrivate(own, userId, name, role, vipLevel, micType, address, port);
    }
}

void TRoomMics::OpenPrivate(bool own, uint32_t userId, const QString& name, int role, int vipLevel, int micType,
                            const QString& address, uint16_t port)
{
    if (FPrivate.Find(userId)) return;  // one window per host
    TframeAVShow* frame = NewFrame(FRoom);
    frame->hide();
    frame->setObjectName(QStringLiteral("f%1").arg(userId));
    // Floating frames take the docked frames' size. Before layout has sized them, the frame's
    // default size is used.
    frame->resize(FDocked[0]->size().isEmpty() ? QSize(TframeAVShow::FrameWidth, TframeAVShow::FrameHeight)
                                              : FDocked[0]->size());
    frame->MakeFloating();
    ConnectFrame(frame, false);
    // The frame is fully set up but still hidden before the list decides, so a refused frame never
    // appears.
    const int slot = FPrivate.Add(userId, frame);
    if (slot < 0) {
        // A refused frame is ours to free.
        delete frame;
        if (slot == TPriMicMng::Full) Notice("私麦窗口已满(最多10个)，请先关闭一个私麦窗口。");
        return;
    }
    frame->move(FPrivate.SlotPos(slot));
    frame->show();
    frame->raise();
    // If the frame does not accept the member, Remove empties the slot and schedules the frame's
    // deletion, and FOwnFrame is left untouched.
    if (!frame->ShowMember(own, userId, name, role, vipLevel, micType, address, port)) {
        FPrivate.Remove(userId);
        return;
    }
    if (own) FOwnFrame = frame;
}

void TRoomMics::ForgetOwnFrameIf(TframeAVShow* frame)
{
    if (FOwnFrame == frame) FOwnFrame = nullptr;
}

void TRoomMics::MicClosed(int32_t userId, int32_t slot)
{
    // A negative slot means a private mic, identified by the user id alone. A slot at or past
    // PublicSlots is ignored.
    if (slot < 0) {
        if (userId <= 0) return;
        // FOwnFrame is forgotten before the removal, because the deletion is deferred and the
        // guarded pointer would otherwise still hold the frame.
        ForgetOwnFrameIf(FPrivate.Find(uint32_t(userId)));
        FPrivate.Remove(uint32_t(userId));
    } else if (slot < PublicSlots) {
        ForgetOwnFrameIf(FDocked[size_t(slot)]);
        FDocked[size_t(slot)]->ClearSlot();
    }
}

void TRoomMics::PrivateViewer(uint32_t userId, const QString& name, uint16_t vipLevel, uint16_t role, bool added)
{
    if (added)
        FViewers.Add({userId, name.left(31), vipLevel, role, QDateTime::currentDateTime()});
    else
        FViewers.Remove(userId);
    RefillPersonMic();
}

void TRoomMics::PrivateMicDropped(uint32_t hostId)
{
    // Does nothing when the host has no floating frame.
    FPrivate.Remove(hostId);
}

void TRoomMics::UserLeft(uint32_t userId)
{
    // The viewer window is refilled only when the user really was a viewer. The user's floating
    // frame and any docked frame showing them are emptied regardless.
    if (FViewers.Remove(userId)) RefillPersonMic();
    FPrivate.Remove(userId);
    for (TframeAVShow* frame : FDocked)
        if (frame->UserId() == userId) {
            ForgetOwnFrameIf(frame);
            frame->ClearSlot();
        }
}

void TRoomMics::UserProfileChanged(uint32_t userId, const QString& name)
{
    FPrivate.Rename(userId, name);
    for (TframeAVShow* frame : FDocked)
        if (frame->UserId() == userId) frame->SetMemberName(name);
}

void TRoomMics::OwnMicChanged(int micType)
{
    // The manage button is usable only while the own mic is a private one. Dropping to a public
    // mic or none also empties the viewer list.
    FControl->btnPriMicManage->setEnabled(micType > MicPublic);
    if (micType <= MicPublic && FViewers.Count() > 0) {
        // Without a private mic nobody watches it.
        FViewers.Clear();
        RefillPersonMic();
    }
}

void TRoomMics::Reset()
{
    // Frames are emptied before the viewers are cleared and the bar is reset to off, which leaves
    // the same state as a freshly built object.
    FPrivate.Clear();
    for (TframeAVShow* frame : FDocked) frame->ClearSlot();
    FOwnFrame = nullptr;
    FViewers.Clear();
    RefillPersonMic();
    FControl->SetMicState(MicOff);
    FControl->btnPriMicManage->setEnabled(false);
}

void TRoomMics::MicCommand(int micType)
{
    // The request always goes to the engine first; only leaving continues here.
    if (FHooks.RequestMic) FHooks.RequestMic(micType);
    // A mic asked for shows when the engine reports it opened.
    if (micType > MicLeave) return;
    if (TframeAVShow* own = FOwnFrame.data()) {
        // A floating own frame is destroyed through the list, while a docked one is only emptied
        // because it belongs to its dock.
        if (own->Floating())
            FPrivate.Remove(own->UserId());
        else
            own->ClearSlot();
    }
    FOwnFrame = nullptr;
    FControl->SetMicState(micType);
}

void TRoomMics::CloseRequested(uint32_t userId)
{
    if (userId == 0) return;
    // Closing the own floating frame acts as leaving the own mic. Closing someone else's frame
    // removes it and tells the engine to stop viewing that host.
    if (userId == OwnId()) {
        MicCommand(MicLeave);
        return;
    }
    FPrivate.Remove(userId);
    if (IClientEngine* engine = FHooks.Engine ? FHooks.Engine() : nullptr) engine->LeavePrivateView(userId);
}

void TRoomMics::ShowPersonMic()
{
    // The window is built once and kept behind a guarded pointer; if it is destroyed, the next
    // call builds a new one.
    if (!FPersonMic) {
        FPersonMic = new TfrmPersonMic(FViewers, FRoom);
        FPersonMic->setWindowFlag(Qt::Window);
        // Each ticked viewer is dropped in the engine first, and then taken out of the list that
        // the window reads.
        FPersonMic->OnDisconnect = [this](uint32_t viewer) {
            if (IClientEngine* engine = FHooks.Engine ? FHooks.Engine() : nullptr) engine->DropPrivateViewer(viewer);
            // Nobody else reports a viewer the host dropped.
            FViewers.Remove(viewer);
        };
    }
    FPersonMic->Refill();
    FPersonMic->show();
    FPersonMic->raise();
}

void TRoomMics::RefillPersonMic()
{
    // Refreshes only an existing window, so viewer reports arriving before it is opened cost
    // nothing.
    if (FPersonMic) FPersonMic->Refill();
}
