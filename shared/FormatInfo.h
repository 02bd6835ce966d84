// Builders of the HTML fragments the room shows for its events: chat lines,
// gifts, entrances, loudspeaker lines, notices and the two banners.
//
// Every text in and out is GBK bytes. Member names are escaped here (the
// visible copy for "<" and ">", cut at the first CRLF; the copy inside a link
// attribute also for "&" and "\""); chat and notice bodies are HTML already
// and pass unescaped. Pictures are absolute paths under the program folder.
// The builders keep nothing between calls except the cache of which rank
// pictures exist.
#pragma once

#include "shared/DateTimeText.h"

#include <cstdint>
#include <string>
#include <string_view>

// The part of a fragment that a member or the server supplied (chat text,
// loudspeaker text, gift names and messages, notices, server texts) travels
// between these two marks; the views let it carry no action links and no
// element ids, so no foreign text can forge an action of the engine's own
// markup. The marks never occur in GBK text (no trail byte is this low) and are
// dropped from what the builders are given.
inline constexpr char ForeignTextBegin = '\x01';
inline constexpr char ForeignTextEnd = '\x02';
// `html` without any marks, between the two marks; empty stays empty.
std::string MarkForeignText(std::string_view html);

// Common pieces.
std::string FormatStyledText(std::string_view text);
std::string FormatSealImage(int seal);
std::string FormatRankIcon(int role, int vipLevel);
int ColorWordIndex(std::string_view message);
std::string ExpandEmotions(std::string_view message);

// Plain lines.
std::string FormatTip(std::string_view text);
std::string FormatSystemMessage(std::string_view text);
std::string FormatSystemNotice(std::string_view text);
std::string FormatRoomNotice(std::string_view notice, std::string_view publisherName,
                             int64_t publisherId);

// Chat lines.
std::string FormatChatLine(std::string_view senderName, std::string_view targetName,
                           std::string_view message, int64_t senderId, int64_t targetId,
                           int64_t ownId, int senderRole, int senderVip, int targetRole,
                           int targetVip, int senderSeal, int targetSeal, bool whisper);
std::string FormatColorWordLine(std::string_view senderName, std::string_view targetName,
                                std::string_view html, int64_t senderId, int64_t targetId,
                                int senderRole, int senderVip, int targetRole, int targetVip,
                                int senderSeal, int targetSeal);

// Gifts, cheques and lucky gifts.
std::string FormatGiftLine(std::string_view senderName, std::string_view receiverName,
                           std::string_view giftName, std::string_view unitWord,
                           int64_t senderId, int64_t receiverId, int64_t giftId,
                           int64_t runningTotal, int64_t count, int pictureCount, int giftKind,
                           int senderRole, int senderVip, int receiverRole, int receiverVip,
                           int senderSeal, int receiverSeal);
std::string FormatGiftThanks(std::string_view senderName, std::string_view receiverName,
                             std::string_view giftName, std::string_view unitWord,
                             int64_t senderId, int64_t receiverId, int64_t roomId, int64_t count);
std::string FormatGiftSystemMessage(std::string_view senderName, std::string_view receiverName,
                                    std::string_view unitWord, int64_t senderId,
                                    int64_t receiverId, int64_t giftId, int64_t count,
                                    TDateTime eventTime, int partnerCode, bool partnerFlag);
std::string FormatCheque(int64_t senderId, int64_t receiverId, int64_t chequeGiftId,
                         int64_t amount, std::string_view senderName,
                         std::string_view receiverName, TDateTime eventTime);
std::string FormatLuckyGift(int64_t userId, std::string_view userName, std::string_view giftName,
                            int multiple, int64_t coins, bool isOwn);
std::string FormatLuckyGiftBroadcast(int64_t userId, int64_t roomId, std::string_view userName,
                                     std::string_view giftName, int multiple, int64_t coins);

// Banners: the rolling gift banner and the castle page.
std::string FormatGiftBanner(std::string_view senderName, std::string_view receiverName,
                             std::string_view giftName, std::string_view unitWord,
                             std::string_view message, int64_t senderId, int64_t receiverId,
                             int64_t giftId, int64_t count, TDateTime eventTime, int partnerCode,
                             bool partnerFlag);
std::string FormatCastleBanner(std::string_view lordName, std::string_view queenName,
                               int64_t lordId, int64_t queenId, int64_t cavalryCount,
                               TDateTime startTime);

// Loudspeaker, entrances, dice and mics.
std::string FormatLoudspeaker(std::string_view senderName, std::string_view message,
                              int64_t senderId, int64_t roomId, int senderSeal, int senderRole,
                              int senderVip, int partnerCode, int kind);
std::string FormatVideoRequest(std::string_view requesterName, int64_t requesterId);
std::string FormatEntrance(std::string_view name, int64_t userId, int role, int vipLevel,
                           int weekStar);
std::string FormatDice(int points, int64_t userId, std::string_view userName);
std::string FormatPrivateMicNotice(int64_t hostId, std::string_view hostName, int ownVipLevel,
                                   int micType);

// A name as it goes inside a double-quoted attribute: cut at the first CRLF,
// "&", "<", ">" and "\"" as entities, and a lead byte without its trail byte
// replaced by "?" so it cannot swallow the closing quote.
std::string EscapeHtmlAttribute(std::string_view name);
