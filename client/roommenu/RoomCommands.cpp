/*
 * Runs the room window's commands. Each command reads the engine from the host when called, and
 * most return silently when there is none. The room-info window is made once and reused, and its
 * updates go to UpdateRoom. The personal settings window is made for each use, run modally and
 * then deleted. A profile change keeps the new digest in FPendingDigest until SystemLineShown sees
 * the server's success line, and only then hands it to OnDigestCommitted.
 */
#include "client/roommenu/RoomCommands.h"

#include <QPointer>
#include <QWidget>

#include <utility>

#include "client/roominfo/MyInfoSetForm.h"
#include "client/roominfo/RoomInfoForm.h"
#include "client/roommenu/MemberMenuHost.h"
#include "engine/ClientEngineInf.h"
#include "shared/APIUtils.h"
#include "shared/ConstUtils.h"
#include "shared/FormatInfo.h"
#include "shared/GbkText.h"
#include "client/gui/DesktopUtils.h"

namespace {

// Built once with the same formatting a shown system line has, so SystemLineShown can compare the
// whole text for exact equality.
const std::string& ProfileChangedLine()
{
    static const std::string line = FormatSystemMessage(Utf8ToGbk("您的个人资料修改成功!"));
    return line;
}

}  // namespace

TRoomCommands::TRoomCommands(IMemberMenuHost& host, TDialogs& dialogs, const IPictureList* faces, QWidget* window)
    : QObject(window), FHost(host), FDialogs(dialogs), FFaces(faces), FWindow(window)
{
}

void TRoomCommands::RoomOwnerSetting()
{
    IClientEngine* engine = FHost.CurrentEngine();
    if (!engine) return;
    const TSessionRecord* self = engine->GetSelf();
    const TRoomRecord* room = engine->GetRoom();
    const TRoomTexts* texts = engine->GetRoomTexts();
    if (!self || !room || !texts) return;
    // Members whose role is below 49 get an error box instead of the window.
    if (self->Role < 49) {
        FDialogs.MessageBox(FWindow, QStringLiteral("您不是本房间房主，不能查看房间信息！"), QStringLiteral("提示"),
                            TBoxIcon::Error);
        return;
    }
    // Made on first use, parented to the room window and reused later; its updates go through
    // UpdateRoom to the engine of that moment.
    if (!FRoomInfo) {
        FRoomInfo = new TfrmRoomInfo(FWindow);
        FRoomInfo->FOnUpdate = [this](const TRoomRecord& r, bool settings, bool sendTexts, const TRoomTexts& t) {
            UpdateRoom(r, settings, sendTexts, t);
        };
    }
    // Copies: the engine's own records change only when the server answers.
    const TRoomRecord roomCopy = *room;
    const TRoomTexts textsCopy = *texts;
    FRoomInfo->ShowRoomInfo(roomCopy, textsCopy, self->VipLevel, self->Role);
}

void TRoomCommands::UpdateRoom(const TRoomRecord& room, bool settings, bool texts, const TRoomTexts& roomTexts)
{
    // The two choices become 1 and 0 flags for the engine's update.
    if (IClientEngine* engine = FHost.CurrentEngine())
        engine->UpdateRoom(&room, settings ? 1 : 0, &roomTexts, texts ? 1 : 0);
}

void TRoomCommands::ModifyInfo()
{
    IClientEngine* engine = FHost.CurrentEngine();
    const TSessionRecord* self = engine ? engine->GetSelf() : nullptr;
    if (!self) return;
    auto* form = new TfrmMyInfoSet(FFaces, FWindow);
    // Message boxes of the settings window open over the form, not over the room window.
    form->OnBox = [this, form](const QString& text, const QString& caption, TBoxIcon icon) {
        FDialogs.MessageBox(form, text, caption, icon);
    };
    form->FOnApply = [this](const std::string& digest, const std::string& name, uint16_t face,
                            const std::string& newDigest) { ApplyProfile(digest, name, face, newDigest); };
    // Without a PasswordDigest provider the form gets an empty digest.
    form->ShowProfile(self->UserId, self->Face, PasswordDigest ? PasswordDigest() : std::string(),
                      std::string(self->Name.View()));
    // The form may be destroyed while ExecModal runs, so deleteLater is called only through a
    // QPointer that is still set.
    QPointer<TfrmMyInfoSet> used(form);
    FDialogs.ExecModal(form);
    // Made for this one use.
    if (used) used->deleteLater();
}

void TRoomCommands::ApplyProfile(const std::string& digest, const std::string& name, uint16_t face,
                                 const std::string& newDigest)
{
    // The window was modal: a reconnection may have replaced the engine meanwhile.
    IClientEngine* engine = FHost.CurrentEngine();
    if (!engine) return;
    // Stored before the request, so a second apply before the server answers replaces the waiting
    // digest.
    FPendingDigest = newDigest;
    engine->ModifyProfile(digest.c_str(), name.c_str(), newDigest.c_str(), face);
}

void TRoomCommands::SystemLineShown(std::string_view html)
{
    if (FPendingDigest.empty() || html != ProfileChangedLine()) return;
    // std::exchange clears the waiting digest before the callback runs, so each success line
    // commits at most one digest.
    const std::string digest = std::exchange(FPendingDigest, {});
    if (OnDigestCommitted) OnDigestCommitted(digest);
}

std::string TRoomCommands::AddCardsAddress(uint32_t ownerId)
{
    // The id is shown as signed: owner 3000000000 gives agentID=-1294967296, and with no engine or
    // room the id is 0.
    return ProtectedString(4) + "?agentID=" + std::to_string(static_cast<int32_t>(ownerId));
}

void TRoomCommands::AddCards()
{
    IClientEngine* engine = FHost.CurrentEngine();
    const TRoomRecord* room = engine ? engine->GetRoom() : nullptr;
    OpenUrl(AddCardsAddress(room ? room->OwnerId : 0));
}

void TRoomCommands::AdvanceSet()
{
    if (OpenExpertSettings)
        OpenExpertSettings();
    else
        WriteLog("The advanced sound settings window is not part of this program yet.");
}

void TRoomCommands::PersonMicManager()
{
    IClientEngine* engine = FHost.CurrentEngine();
    const TSessionRecord* self = engine ? engine->GetSelf() : nullptr;
    if (!self) return;
    // Mic types up to 1 get the system line instead of the window; without a ShowSystemMessage
    // nothing is shown.
    if (self->MicType <= 1) {
        if (ShowSystemMessage) ShowSystemMessage(Utf8ToGbk("您没有上私麦，不能查看私麦管理。"));
        return;
    }
    if (OpenPrivateMicManager)
        OpenPrivateMicManager();
    else
        WriteLog("The private mic management window is not part of this program yet.");
}

void TRoomCommands::MicCommand(int micType)
{
    IClientEngine* engine = FHost.CurrentEngine();
    if (!engine) return;
    // The mic type is narrowed to int16_t for the request.
    if (micType > 0)
        engine->RequestMic(static_cast<int16_t>(micType));
    else
        engine->LeaveMic();
}
