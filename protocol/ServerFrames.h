// Builders of the frames the server sends, for the reference server and for
// tests that play the server. Frames without a tail are built with
// TFrameWriter<T> directly, e.g.
//     TFrameWriter<TUserLeftFrame> w;
//     w.Fields.UserId = id;
//     w.Fields.Name.Assign(name);
//     send(w.Bytes());
// The helpers below cover the frames with a tail and the common ones.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "protocol/ChatData.h"
#include "protocol/ChatFrames.h"
#include "protocol/FrameWriter.h"

TFrameBytes BuildKeepAliveAck();
TFrameBytes BuildEnterRoomReply(uint32_t sessionToken, std::string_view refusal, const TRoomRecord& room,
                                const TSessionRecord& session);
TFrameBytes BuildUserEntered(const TUserRecord& user);
TFrameBytes BuildRoomUserList(std::span<const TUserRecord> users);
TFrameBytes BuildMicList(std::span<const TMicEntry> entries);
TFrameBytes BuildMicListUpdate(std::span<const TMicEntry> entries);
TFrameBytes BuildChatMessage(uint32_t senderId, std::string_view senderName, uint32_t targetId,
                             std::string_view targetName, uint8_t priv, uint8_t autoReply, std::string_view text);
TFrameBytes BuildRoomNotice(uint32_t publisherId, std::string_view publisherName, std::string_view text);
TFrameBytes BuildRoomText(int16_t index, std::string_view text);
TFrameBytes BuildRoomInfoChanged(const TRoomRecord& room);
// The text is cut to 255 bytes.
TFrameBytes BuildServerText(std::string_view text);
// The location text is cut to 255 bytes.
TFrameBytes BuildUserIp(uint32_t result, uint32_t requesterId, uint32_t subjectId, uint32_t ip4,
                        std::string_view location);
// The text is cut to 511 bytes so a NUL always ends it.
TFrameBytes BuildSystemNotice(std::string_view text);
