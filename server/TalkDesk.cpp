/*
 * Handles room members' talk and profile requests. Each handler first checks the sender's role and
 * the request against the room's stored record. A refusal goes back to the sender as a GBK server
 * text, or the request is dropped without a reply. Only then is an outgoing frame built and
 * delivered, through the room, the hub or a single session.
 */
#include "server/TalkDesk.h"

#include "protocol/FrameBuilder.h"
#include "protocol/ServerFrames.h"
#include "server/DevStore.h"
#include "server/MemberVerifier.h"
#include "server/RoomHub.h"
#include "server/RoomReplies.h"
#include "server/RoomPermissions.h"

#include <algorithm>

namespace {

// A low byte of 255 in a session's Role lets that member chat even where the room has closed
// public or private chat.
constexpr int SiteManager = 255;

// Only 32 lowercase hex characters pass, so an uppercase digest is refused.
bool IsDigest(std::string_view text)
{
    return text.size() == 32 &&
           std::all_of(text.begin(), text.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

// GBK lead and trail bytes are all 0x40 or above, so Chinese names pass. Only ASCII control bytes
// are refused.
bool HasControlBytes(std::string_view text)
{
    return std::any_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; });
}

}  // namespace

void TTalkDesk::OnChatSend(TRoomSession& sender, const TChatSendFrame& f, std::string_view text)
{
    // Empty or oversized text is dropped without any refusal text.
    if (text.empty() || text.size() > MaxChatBytes)
        return;
    TLiveRoom& room = *sender.Room;
    if (FHub.IsChatBanned(sender)) {
        SendServerText(sender, TServerText::ChatBanned);
        return;
    }
    const bool whisper = f.Private != 0;
    const bool siteManager = (sender.Role & 0xFF) == SiteManager;
    if (whisper) {
        if (!MayWhisper(sender.Role, sender.VipLevel)) {
            SendServerText(sender, TServerText::PrivateChatForVip);
            return;
        }
        if (!room.Record.AllowPrivateChat && !siteManager) {
            SendServerText(sender, TServerText::PrivateChatClosed);
            return;
        }
    } else if (!room.Record.AllowPublicChat && !siteManager) {
        SendServerText(sender, TServerText::PublicChatClosed);
        return;
    }

    // Names come from the server's records, not from the request.
    const uint32_t targetId = f.TargetId;
    const TRoomSession* target = targetId ? room.Find(targetId) : nullptr;
    // A target that has left the room, or a whisper with target 0, gets TargetGone. A public line
    // to everyone (target 0, not a whisper) passes.
    if ((targetId != 0 || whisper) && !target) {
        SendServerText(sender, TServerText::TargetGone);
        return;
    }
    const TFrameBytes line = BuildChatMessage(sender.UserId, sender.Name, targetId, target ? target->Name : std::string_view(),
                                              whisper ? 1 : 0, f.AutoReply ? 1 : 0, text);
    if (!whisper) {
        // The sender's own window writes its echo.
        room.Broadcast(line, &sender);
        return;
    }
    // A whisper reaches only its target and the members whose role sees whispers, never the
    // sender.
    for (TRoomSession* member : room.Members())
        if (member != &sender && (member == target || SeesWhispers(member->Role)))
            member->Send(line);
}

void TTalkDesk::OnRoomNoticeSend(TRoomSession& sender, const TRoomNoticeSendFrame&, std::string_view text)
{
    if (!MaySendRoomNotice(sender.Role)) {
        SendPermissionDenied(sender);
        return;
    }
    // Text made only of blanks is dropped. The size limit applies to the untrimmed text.
    if (TrimBlanks(text).empty() || text.size() > MaxNoticeBytes)
        return;
    sender.Room->Broadcast(BuildRoomNotice(sender.UserId, sender.Name, text));
}

void TTalkDesk::OnSystemMessageSend(TRoomSession& sender, const TSystemMessageSendFrame& f)
{
    if (!MaySendSystemMessage(sender.Role)) {
        SendPermissionDenied(sender);
        return;
    }
    // The system message is accepted only for the sender's current room. It is then sent to every
    // room through the hub.
    if (f.Head.RoomId != sender.Room->Id() || TrimBlanks(f.Message.View()).empty())
        return;
    FHub.BroadcastAll(BuildSystemNotice(f.Message.View()));
}

void TTalkDesk::OnWindowShake(TRoomSession& sender, const TWindowShakeOutFrame& f)
{
    TRoomSession* target = sender.Room->Find(f.TargetId);
    // An unknown target, or the sender shaking their own window, is ignored.
    if (!target || target == &sender)
        return;
    TFrameWriter<TWindowShakeInFrame> w;
    w.Fields.SenderId = sender.UserId;
    w.Fields.SenderName.Assign(sender.Name);
    target->Send(w.Bytes());
}

void TTalkDesk::OnFavouriteAdd(TRoomSession& member, const TFavouriteAddFrame& f)
{
    // An unknown room id is ignored without a reply.
    if (!FHub.Store().GetRoom(f.RoomId))
        return;
    FHub.Store().AddFavourite(member.UserId, f.RoomId);
    // Also when the room was a favourite already: it is one now.
    TFrameWriter<TFavouriteAddedFrame> w;
    w.Fields.UserId = member.UserId;
    member.Send(w.Bytes());
}

namespace {
constexpr std::string_view EmptyPasswordDigest = "d47674ac2c7e54972b55dccb0338e717";
}  // namespace

void TTalkDesk::OnModifyProfile(TRoomSession& member, const TModifyProfileFrame& f)
{
    auto answer = [&member](std::string_view refusal) {
        TFrameWriter<TModifyProfileResultFrame> w;
        w.Fields.Refusal.Assign(refusal);
        member.Send(w.Bytes());
    };
    // Every change requires the current password digest; a wrong one changes nothing.
    std::optional<TMember> account = FHub.Verifier().Verify(member.UserId, f.PasswordDigest.View());
    if (!account) {
        answer(ServerText(TServerText::ProfilePasswordWrong));
        return;
    }
    const std::string_view name = TrimBlanks(f.NewName.View());
    if (name.empty() || HasControlBytes(name)) {
        answer(ServerText(TServerText::ProfileNameEmpty));
        return;
    }
    const std::string_view newDigest = f.NewPasswordDigest.View();
    if (!newDigest.empty() && !IsDigest(newDigest)) {
        answer(ServerText(TServerText::ProfileDigestInvalid));
        return;
    }
    // The digest of an empty password: nobody could tell it from no password.
    if (newDigest == EmptyPasswordDigest) {
        answer(ServerText(TServerText::ProfilePasswordEmpty));
        return;
    }
    account->Nickname = std::string(name);
    // Face 0 is what the settings window sends when no face was picked.
    if (f.Face != 0)
        account->Face = static_cast<int16_t>(f.Face);
    // If either store step fails, the member gets StoreBusy and no change notice is sent.
    if (!FHub.Store().PutMember(*account) ||
        (!newDigest.empty() && !FHub.Verifier().ChangeDigest(member.UserId, newDigest))) {
        answer(ServerText(TServerText::StoreBusy));
        return;
    }
    // An empty refusal tells the client that the change succeeded.
    answer({});

    TFrameWriter<TUserProfileChangedFrame> changed;
    changed.Fields.UserId = member.UserId;
    changed.Fields.Name.Assign(account->Nickname);
    changed.Fields.Face = static_cast<uint16_t>(account->Face);
    // Each session of the member, possibly in different rooms, takes the new name and face, and
    // each of those rooms hears the change.
    for (TRoomSession* session : FHub.SessionsOf(member.UserId)) {
        session->Name = account->Nickname;
        session->Face = account->Face;
        session->Room->Broadcast(changed.Bytes());
    }
}
