/*
 * Server-side builders for room frames, all going through TFrameWriter. Fixed fields are set on
 * Fields, and frames with a tail receive it through Text or Records before Bytes() joins the fixed
 * part and the tail. Records and Text return the writer itself, so each chained call on a
 * temporary completes within one expression.
 */
#include "protocol/ServerFrames.h"

// No fields are set: the frame is only the zeroed fixed part with its marker and command.
TFrameBytes BuildKeepAliveAck() { return TFrameWriter<TKeepAliveAckFrame>().Bytes(); }

TFrameBytes BuildEnterRoomReply(uint32_t sessionToken, std::string_view refusal, const TRoomRecord& room,
                                const TSessionRecord& session)
{
    TFrameWriter<TEnterRoomReplyFrame> w;
    w.Fields.SessionToken = sessionToken;
    w.Fields.Refusal.Assign(refusal);
    w.Fields.Room = room;
    w.Fields.Session = session;
    return w.Bytes();
}

TFrameBytes BuildUserEntered(const TUserRecord& user)
{
    TFrameWriter<TUserEnteredFrame> w;
    w.Fields.User = user;
    return w.Bytes();
}

TFrameBytes BuildRoomUserList(std::span<const TUserRecord> users)
{
    // Records sets Count to the span's size (0, with no tail bytes, for an empty span). It throws
    // std::length_error when the count times the record size would exceed the int32 range.
    return TFrameWriter<TRoomUserListFrame>().Records(users).Bytes();
}

TFrameBytes BuildMicList(std::span<const TMicEntry> entries)
{
    return TFrameWriter<TMicListFrame>().Records(entries).Bytes();
}

TFrameBytes BuildMicListUpdate(std::span<const TMicEntry> entries)
{
    return TFrameWriter<TMicListUpdateFrame>().Records(entries).Bytes();
}

TFrameBytes BuildChatMessage(uint32_t senderId, std::string_view senderName, uint32_t targetId,
                             std::string_view targetName, uint8_t priv, uint8_t autoReply, std::string_view text)
{
    TFrameWriter<TChatMessageFrame> w;
    w.Fields.SenderId = senderId;
    w.Fields.SenderName.Assign(senderName);
    w.Fields.TargetId = targetId;
    w.Fields.TargetName.Assign(targetName);
    w.Fields.Private = priv;
    w.Fields.AutoReply = autoReply;
    // Text fills TextLength. With a one-byte length field, a longer text is cut to its first 255
    // bytes; with a wider length field, it throws std::length_error instead.
    return w.Text(text).Bytes();
}

TFrameBytes BuildRoomNotice(uint32_t publisherId, std::string_view publisherName, std::string_view text)
{
    TFrameWriter<TRoomNoticeFrame> w;
    w.Fields.PublisherId = publisherId;
    w.Fields.PublisherName.Assign(publisherName);
    return w.Text(text).Bytes();
}

TFrameBytes BuildRoomText(int16_t index, std::string_view text)
{
    TFrameWriter<TRoomTextFrame> w;
    w.Fields.Index = index;
    return w.Text(text).Bytes();
}

TFrameBytes BuildRoomInfoChanged(const TRoomRecord& room)
{
    TFrameWriter<TRoomInfoChangedFrame> w;
    w.Fields.Room = room;
    return w.Bytes();
}

TFrameBytes BuildServerText(std::string_view text) { return TFrameWriter<TServerTextFrame>().Text(text).Bytes(); }

TFrameBytes BuildUserIp(uint32_t result, uint32_t requesterId, uint32_t subjectId, uint32_t ip4,
                        std::string_view location)
{
    TFrameWriter<TUserIpFrame> w;
    w.Fields.Result = result;
    w.Fields.RequesterId = requesterId;
    w.Fields.SubjectId = subjectId;
    w.Fields.Ip = ip4;
    return w.Text(location).Bytes();
}

TFrameBytes BuildSystemNotice(std::string_view text)
{
    TFrameWriter<TSystemNoticeFrame> w;
    // This text goes into the fixed Text field of the struct rather than a tail, so Text() is not
    // called.
    w.Fields.Text.Assign(text);
    return w.Bytes();
}
