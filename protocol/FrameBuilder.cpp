/*
 * Builds outgoing protocol frames, one builder per request kind. Each builder fills the typed
 * Fields of a TFrameWriter and returns its Bytes(). Identity comes from the session record: route,
 * token, user id, own name, and media settings. Room ids come from a room record. Three helpers
 * write the common headers: a standard one with route, token and user, a short one with user only,
 * and a room one that adds the room id. Builders using the short header, or no helper, set the
 * token themselves where the frame carries one. Variable-length text goes through the writer's
 * Text call rather than a fixed field.
 */
#include "protocol/FrameBuilder.h"

namespace {

// Writes the four session values the standard header carries. BuildAddAdmin overwrites the token
// after this call.
void FillStd(TStdRequestHeader& head, const TSessionRecord& session)
{
    head.RouteId = session.RouteId;
    head.RouteSub = session.RouteSub;
    head.SessionToken = session.SessionToken;
    head.UserId = session.UserId;
}

// Short headers carry only the user id. BuildChatBan, BuildSealPut, BuildSealClear and
// BuildChequeSend copy the session token into their own field afterwards.
void FillShort(TShortRequestHeader& head, const TSessionRecord& session) { head.UserId = session.UserId; }

// Same session values as FillStd, plus the room id from the room record. Used by the loudspeaker
// and system-message frames.
void FillRoom(TRoomRequestHeader& head, const TSessionRecord& session, const TRoomRecord& room)
{
    head.RouteId = session.RouteId;
    head.RouteSub = session.RouteSub;
    head.UserId = session.UserId;
    head.RoomId = room.RoomId;
    head.SessionToken = session.SessionToken;
}

// Frames whose only payload is a target user id after the standard header.
template <class T>
TFrameBytes BuildStdTarget(const TSessionRecord& session, uint32_t targetId)
{
    // Shared by the add and remove temporary-admin builders, whose frames differ only in type.
    TFrameWriter<T> w;
    FillStd(w.Fields.Head, session);
    w.Fields.TargetId = targetId;
    return w.Bytes();
}

// Control bytes, space and DEL count as blank. Bytes 0x80 and above do not, so multi-byte
// characters at the edges are kept.
bool IsBlank(unsigned char c) { return c <= 0x20 || c == 0x7F; }

}  // namespace

std::string_view TrimBlanks(std::string_view text)
{
    // Shrinks the range from both ends. Empty or all-blank input gives an empty view. "\t hi \n"
    // gives "hi". The result points into the caller's storage and is valid only as long as that
    // storage.
    std::size_t begin = 0, end = text.size();
    while (begin < end && IsBlank(static_cast<unsigned char>(text[begin]))) ++begin;
    while (end > begin && IsBlank(static_cast<unsigned char>(text[end - 1]))) --end;
    return text.substr(begin, end - begin);
}

// The view refers to the area's buffer, so the area must outlive it. BuildRoomTextUpdate passes it
// straight to Text.
std::string_view RoomTextForUpdate(const TZString<RoomTextSize>& area) { return TrimBlanks(area.View()); }

TFrameBytes BuildKeepAlive(const TSessionRecord& session)
{
    // The keep-alive frame is only the standard header.
    TFrameWriter<TKeepAliveFrame> w;
    FillStd(w.Fields.Head, session);
    return w.Bytes();
}

TFrameBytes BuildModifyProfile(const TSessionRecord& session, std::string_view passwordDigest,
                               std::string_view newName, std::string_view newPasswordDigest, uint16_t face)
{
    TFrameWriter<TModifyProfileFrame> w;
    FillStd(w.Fields.Head, session);
    // The two digests and the name each go into their own fixed field, in the order the frame
    // declares them.
    w.Fields.PasswordDigest.Assign(passwordDigest);
    w.Fields.NewName.Assign(newName);
    w.Fields.NewPasswordDigest.Assign(newPasswordDigest);
    w.Fields.Face = face;
    return w.Bytes();
}

TFrameBytes BuildManageUser(const TSessionRecord& session, uint8_t kind, uint32_t targetId)
{
    TFrameWriter<TManageUserFrame> w;
    FillStd(w.Fields.Head, session);
    w.Fields.Kind = kind;
    w.Fields.TargetId = targetId;
    return w.Bytes();
}

TFrameBytes BuildChatSend(const TSessionRecord& session, uint32_t targetId, std::string_view targetName,
                          uint8_t priv, uint8_t autoReply, std::string_view text)
{
    TFrameWriter<TChatSendFrame> w;
    FillStd(w.Fields.Head, session);
    w.Fields.TargetId = targetId;
    w.Fields.TargetName.Assign(targetName);
    w.Fields.Private = priv;
    w.Fields.AutoReply = autoReply;
    // The chat text follows the fixed fields through Text, unlike the target name, which is a
    // fixed field.
    w.Text(text);
    return w.Bytes();
}

TFrameBytes BuildAddTempAdmin(const TSessionRecord& session, uint32_t targetId)
{
    return BuildStdTarget<TAddTempAdminFrame>(session, targetId);
}

TFrameBytes BuildEnterRoom(uint32_t userId, std::string_view passwordDigest, std::string_view mac,
                           uint32_t roomId, std::string_view roomPassword, uint8_t camera, uint8_t hidden)
{
    // No session helper is used. The user id and credentials come only from the parameters.
    TFrameWriter<TEnterRoomFrame> w;
    w.Fields.UserId = userId;
    w.Fields.PasswordDigest.Assign(passwordDigest);
    w.Fields.MacAddress.Assign(mac);
    w.Fields.RoomId = roomId;
    w.Fields.RoomPassword.Assign(roomPassword);
    w.Fields.Camera = camera;
    w.Fields.Hidden = hidden;
    return w.Bytes();
}

TFrameBytes BuildEnterRoomAck(const TSessionRecord& session)
{
    TFrameWriter<TEnterRoomAckFrame> w;
    FillStd(w.Fields.Head, session);
    // The entry key is taken from the session rather than from a parameter.
    w.Fields.EntryKey.Assign(session.EntryKey.View());
    return w.Bytes();
}

TFrameBytes BuildLeaveRoom(const TSessionRecord& session, const TRoomRecord& room)
{
    TFrameWriter<TLeaveRoomFrame> w;
    // The room id comes from the room record, not from the standard header.
    FillStd(w.Fields.Head, session);
    w.Fields.RoomId = room.RoomId;
    return w.Bytes();
}

TFrameBytes BuildGiftSend(const TSessionRecord& session, uint32_t receiverId, uint32_t giftId, uint32_t count,
                          std::string_view message, uint8_t worldProp)
{
    TFrameWriter<TGiftSendFrame> w;
    FillStd(w.Fields.Head, session);
    w.Fields.ReceiverId = receiverId;
    w.Fields.GiftId = giftId;
    w.Fields.Count = count;
    // One is set to the constant 1 here, as it is in the add-admin and loudspeaker frames.
    w.Fields.One = 1;
    w.Fields.WorldProp = worldProp;
    w.Text(message);
    return w.Bytes();
}

TFrameBytes BuildExchangePoints(const TSessionRecord& session, uint32_t amount)
{
    TFrameWriter<TExchangePointsFrame> w;
    FillStd(w.Fields.Head, session);
    w.Fields.Amount = amount;
    return w.Bytes();
}

TFrameBytes BuildVideoRequest(const TSessionRecord& session, uint32_t hostId)
{
    TFrameWriter<TVideoRequestOutFrame> w;
    FillStd(w.Fields.Head, session);
    // The sender's own name is copied from the session into the frame.
    w.Fields.OwnName.Assign(session.Name.View());
    w.Fields.HostId = hostId;
    return w.Bytes();
}

TFrameBytes BuildVideoAnswer(const TSessionRecord& session, uint32_t requesterId, uint8_t accept)
{
    TFrameWriter<TVideoAnswerOutFrame> w;
    // Uses the short header. Mic type, both media IPs and the media port are copied from the
    // session, so they must be set there before answering.
    FillShort(w.Fields.Head, session);
    w.Fields.OwnName.Assign(session.Name.View());
    w.Fields.RequesterId = requesterId;
    w.Fields.MicType = session.MicType;
    w.Fields.MediaIp1 = session.MediaIp1;
    w.Fields.MediaIp2 = session.MediaIp2;
    w.Fields.MediaPort = session.MediaPort;
    w.Fields.Accept = accept;
    return w.Bytes();
}

TFrameBytes BuildRoomSettingsUpdate(const TSessionRecord& session, const TRoomRecord& edited)
{
    TFrameWriter<TRoomSettingsUpdateFrame> w;
    FillStd(w.Fields.Head, session);
    // The whole edited room record is copied in, so every room field is sent, not only the changed
    // ones.
    w.Fields.Room = edited;
    return w.Bytes();
}

TFrameBytes BuildAddAdmin(const TSessionRecord& session, uint32_t targetId)
{
    TFrameWriter<TAddAdminFrame> w;
    FillStd(w.Fields.Head, session);
    // Must come after FillStd, which would otherwise write the session token back over the zero.
    w.Fields.Head.SessionToken = 0;
    w.Fields.One = 1;
    w.Fields.TargetId = targetId;
    return w.Bytes();
}

TFrameBytes BuildRemoveTempAdmin(const TSessionRecord& session, uint32_t targetId)
{
    return BuildStdTarget<TRemoveTempAdminFrame>(session, targetId);
}

TFrameBytes BuildLoudspeakerSend(const TSessionRecord& session, const TRoomRecord& room, int16_t kind,
                                 std::string_view text)
{
    TFrameWriter<TLoudspeakerSendFrame> w;
    // Uses the room header, so the room id rides in the header and not in a separate field.
    FillRoom(w.Fields.Head, session, room);
    w.Fields.One = 1;
    w.Fields.Kind = kind;
    w.Fields.OwnName.Assign(session.Name.View());
    w.Fields.Message.Assign(text);
    return w.Bytes();
}

TFrameBytes BuildSystemMessageSend(const TSessionRecord& session, const TRoomRecord& room, std::string_view text)
{
    TFrameWriter<TSystemMessageSendFrame> w;
    FillRoom(w.Fields.Head, session, room);
    // The message uses a fixed field here, not Text.
    w.Fields.Message.Assign(text);
    return w.Bytes();
}

TFrameBytes BuildMicRequest(const TSessionRecord& session, int16_t micType)
{
    TFrameWriter<TMicRequestFrame> w;
    FillStd(w.Fields.Head, session);
    w.Fields.MicType = micType;
    return w.Bytes();
}

TFrameBytes BuildMicRemove(const TSessionRecord& session, uint32_t targetId)
{
    TFrameWriter<TMicRemoveFrame> w;
    FillStd(w.Fields.Head, session);
    w.Fields.OwnName.Assign(session.Name.View());
    w.Fields.TargetId = targetId;
    return w.Bytes();
}

TFrameBytes BuildMicLeave(const TSessionRecord& session)
{
    TFrameWriter<TMicLeaveFrame> w;
    FillStd(w.Fields.Head, session);
    return w.Bytes();
}

TFrameBytes BuildMicInvite(const TSessionRecord& session, uint32_t targetId, int16_t micType)
{
    TFrameWriter<TMicInviteFrame> w;
    FillStd(w.Fields.Head, session);
    w.Fields.OwnName.Assign(session.Name.View());
    w.Fields.TargetId = targetId;
    w.Fields.MicType = micType;
    return w.Bytes();
}

TFrameBytes BuildRoomNoticeSend(const TSessionRecord& session, std::string_view text)
{
    TFrameWriter<TRoomNoticeSendFrame> w;
    FillStd(w.Fields.Head, session);
    w.Fields.OwnName.Assign(session.Name.View());
    w.Text(text);
    return w.Bytes();
}

TFrameBytes BuildChatBan(const TSessionRecord& session, uint32_t targetId, uint32_t kind, uint32_t durationMs,
                         uint8_t ban)
{
    TFrameWriter<TChatBanFrame> w;
    FillShort(w.Fields.Head, session);
    // The short header lacks a token, so it is set in the frame's own field.
    w.Fields.SessionToken = session.SessionToken;
    w.Fields.TargetId = targetId;
    w.Fields.Kind = kind;
    w.Fields.DurationMs = durationMs;
    w.Fields.Ban = ban;
    return w.Bytes();
}

TFrameBytes BuildDiceThrow(const TSessionRecord& session, uint16_t kind)
{
    TFrameWriter<TDiceThrowFrame> w;
    FillShort(w.Fields.Head, session);
    w.Fields.Kind = kind;
    return w.Bytes();
}

TFrameBytes BuildFavouriteAdd(const TSessionRecord& session, const TRoomRecord& room)
{
    TFrameWriter<TFavouriteAddFrame> w;
    FillShort(w.Fields.Head, session);
    w.Fields.RoomId = room.RoomId;
    return w.Bytes();
}

TFrameBytes BuildUserInfoQuery(const TSessionRecord& session, const TRoomRecord& room, uint32_t targetId)
{
    TFrameWriter<TUserInfoQueryFrame> w;
    // No header helper. Room, user, token and target are each set directly in the frame's flat
    // layout.
    w.Fields.RoomId = room.RoomId;
    w.Fields.UserId = session.UserId;
    w.Fields.SessionToken = session.SessionToken;
    w.Fields.TargetId = targetId;
    return w.Bytes();
}

TFrameBytes BuildPrivateViewerLeave(const TSessionRecord& session, uint32_t hostId)
{
    TFrameWriter<TPrivateViewerLeaveOutFrame> w;
    FillShort(w.Fields.Head, session);
    w.Fields.HostId = hostId;
    return w.Bytes();
}

TFrameBytes BuildPrivateViewerDrop(const TSessionRecord& session, uint32_t viewerId)
{
    TFrameWriter<TPrivateViewerDropOutFrame> w;
    FillShort(w.Fields.Head, session);
    w.Fields.OwnName.Assign(session.Name.View());
    w.Fields.ViewerId = viewerId;
    return w.Bytes();
}

TFrameBytes BuildRoomTextUpdate(const TSessionRecord& session, int16_t index, const TZString<RoomTextSize>& area)
{
    TFrameWriter<TRoomTextUpdateFrame> w;
    FillStd(w.Fields.Head, session);
    w.Fields.Index = index;
    // The area is trimmed of surrounding blanks before being appended. An all-blank area sends
    // empty text.
    w.Text(RoomTextForUpdate(area));
    return w.Bytes();
}

TFrameBytes BuildSealPut(const TSessionRecord& session, const TRoomRecord& room, uint32_t targetId,
                         std::string_view targetName, uint32_t seal)
{
    TFrameWriter<TSealPutFrame> w;
    FillShort(w.Fields.Head, session);
    w.Fields.OwnName.Assign(session.Name.View());
    w.Fields.RoomId = room.RoomId;
    // The token is set separately, as with every short-header frame that carries one.
    w.Fields.SessionToken = session.SessionToken;
    w.Fields.TargetId = targetId;
    w.Fields.TargetName.Assign(targetName);
    w.Fields.Seal = seal;
    return w.Bytes();
}

TFrameBytes BuildSealClear(const TSessionRecord& session, const TRoomRecord& room, uint32_t targetId,
                           std::string_view targetName)
{
    TFrameWriter<TSealClearFrame> w;
    FillShort(w.Fields.Head, session);
    w.Fields.OwnName.Assign(session.Name.View());
    w.Fields.RoomId = room.RoomId;
    w.Fields.SessionToken = session.SessionToken;
    w.Fields.TargetId = targetId;
    w.Fields.TargetName.Assign(targetName);
    return w.Bytes();
}

TFrameBytes BuildUserIpQuery(const TSessionRecord& session, uint32_t targetId)
{
    TFrameWriter<TUserIpQueryFrame> w;
    // No header and no room. Only the token, the user and the target are sent.
    w.Fields.SessionToken = session.SessionToken;
    w.Fields.UserId = session.UserId;
    w.Fields.TargetId = targetId;
    return w.Bytes();
}

TFrameBytes BuildChequeSend(const TSessionRecord& session, const TRoomRecord& room, uint32_t receiverId,
                            std::string_view receiverName, int16_t kind, int16_t amount)
{
    TFrameWriter<TChequeSendFrame> w;
    FillShort(w.Fields.Head, session);
    // The cheque carries both names: the sender's from the session and the receiver's from the
    // parameter.
    w.Fields.SessionToken = session.SessionToken;
    w.Fields.RoomId = room.RoomId;
    w.Fields.Kind = kind;
    w.Fields.Amount = amount;
    w.Fields.OwnName.Assign(session.Name.View());
    w.Fields.ReceiverId = receiverId;
    w.Fields.ReceiverName.Assign(receiverName);
    return w.Bytes();
}

TFrameBytes BuildWindowShake(const TSessionRecord& session, uint32_t targetId)
{
    TFrameWriter<TWindowShakeOutFrame> w;
    // Short header, own name from the session, and the target user id.
    FillShort(w.Fields.Head, session);
    w.Fields.OwnName.Assign(session.Name.View());
    w.Fields.TargetId = targetId;
    return w.Bytes();
}
