// Builders of the frames the client sends. Each returns the whole frame, of its
// exact size, zero-filled except for the fields of its command. Header fields
// come from the session record; room ids from the room record. Texts given for
// str[N] fields are cut to their first N bytes; counted texts are taken whole.
#pragma once

#include <cstdint>
#include <string_view>

#include "protocol/ChatData.h"
#include "protocol/ChatFrames.h"
#include "protocol/FrameWriter.h"

// The text a room-text area is sent as: up to its NUL, without leading and
// trailing blanks and control characters.
std::string_view RoomTextForUpdate(const TZString<RoomTextSize>& area);
// Removes leading and trailing bytes up to 0x20 and DEL. Safe on GBK text:
// neither byte of a double-byte character falls in that range.
std::string_view TrimBlanks(std::string_view text);

TFrameBytes BuildKeepAlive(const TSessionRecord& session);
TFrameBytes BuildModifyProfile(const TSessionRecord& session, std::string_view passwordDigest,
                               std::string_view newName, std::string_view newPasswordDigest, uint16_t face);
// kind: 1 kick, 2 kick and black-list, 3 kick and black-list the IP, 4 black-list
TFrameBytes BuildManageUser(const TSessionRecord& session, uint8_t kind, uint32_t targetId);
TFrameBytes BuildChatSend(const TSessionRecord& session, uint32_t targetId, std::string_view targetName,
                          uint8_t priv, uint8_t autoReply, std::string_view text);
TFrameBytes BuildAddTempAdmin(const TSessionRecord& session, uint32_t targetId);
// Carries no session values: bytes 8 to 23 are always zero.
TFrameBytes BuildEnterRoom(uint32_t userId, std::string_view passwordDigest, std::string_view mac,
                           uint32_t roomId, std::string_view roomPassword, uint8_t camera, uint8_t hidden);
TFrameBytes BuildEnterRoomAck(const TSessionRecord& session);
TFrameBytes BuildLeaveRoom(const TSessionRecord& session, const TRoomRecord& room);
// Fixed part, message, 23 zero bytes: 70 + message bytes.
TFrameBytes BuildGiftSend(const TSessionRecord& session, uint32_t receiverId, uint32_t giftId, uint32_t count,
                          std::string_view message, uint8_t worldProp);
TFrameBytes BuildExchangePoints(const TSessionRecord& session, uint32_t amount);
TFrameBytes BuildVideoRequest(const TSessionRecord& session, uint32_t hostId);
// Own mic type and media address come from the session record.
TFrameBytes BuildVideoAnswer(const TSessionRecord& session, uint32_t requesterId, uint8_t accept);
// The edited record goes out whole, its pass-through bytes unchanged.
TFrameBytes BuildRoomSettingsUpdate(const TSessionRecord& session, const TRoomRecord& edited);
// Standard header with the session token left zero.
TFrameBytes BuildAddAdmin(const TSessionRecord& session, uint32_t targetId);
TFrameBytes BuildRemoveTempAdmin(const TSessionRecord& session, uint32_t targetId);
TFrameBytes BuildLoudspeakerSend(const TSessionRecord& session, const TRoomRecord& room, int16_t kind,
                                 std::string_view text);
TFrameBytes BuildSystemMessageSend(const TSessionRecord& session, const TRoomRecord& room, std::string_view text);
TFrameBytes BuildMicRequest(const TSessionRecord& session, int16_t micType);
TFrameBytes BuildMicRemove(const TSessionRecord& session, uint32_t targetId);
TFrameBytes BuildMicLeave(const TSessionRecord& session);
TFrameBytes BuildMicInvite(const TSessionRecord& session, uint32_t targetId, int16_t micType);
TFrameBytes BuildRoomNoticeSend(const TSessionRecord& session, std::string_view text);
TFrameBytes BuildChatBan(const TSessionRecord& session, uint32_t targetId, uint32_t kind, uint32_t durationMs,
                         uint8_t ban);
TFrameBytes BuildDiceThrow(const TSessionRecord& session, uint16_t kind);
TFrameBytes BuildFavouriteAdd(const TSessionRecord& session, const TRoomRecord& room);
TFrameBytes BuildUserInfoQuery(const TSessionRecord& session, const TRoomRecord& room, uint32_t targetId);
TFrameBytes BuildPrivateViewerLeave(const TSessionRecord& session, uint32_t hostId);
TFrameBytes BuildPrivateViewerDrop(const TSessionRecord& session, uint32_t viewerId);
// The area's text as RoomTextForUpdate gives it.
TFrameBytes BuildRoomTextUpdate(const TSessionRecord& session, int16_t index, const TZString<RoomTextSize>& area);
TFrameBytes BuildSealPut(const TSessionRecord& session, const TRoomRecord& room, uint32_t targetId,
                         std::string_view targetName, uint32_t seal);
TFrameBytes BuildSealClear(const TSessionRecord& session, const TRoomRecord& room, uint32_t targetId,
                           std::string_view targetName);
TFrameBytes BuildUserIpQuery(const TSessionRecord& session, uint32_t targetId);
TFrameBytes BuildChequeSend(const TSessionRecord& session, const TRoomRecord& room, uint32_t receiverId,
                            std::string_view receiverName, int16_t kind, int16_t amount);
TFrameBytes BuildWindowShake(const TSessionRecord& session, uint32_t targetId);
