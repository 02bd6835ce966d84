// The system's status texts and text formats of the message handlers, as GBK
// bytes. Converted from the UTF-8 source once, on first use.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "protocol/ChatData.h"

struct TMessageTexts {
    // Room events.
    std::string RoomInfoChanged;
    // The texts that follow a "name(id)" start after its ")".
    std::string UserLeftSuffix;
    std::string RoleTargetPrefix;        // "您被 "
    std::string RoleOthersJoin;          // " 被 " between target and operator
    std::string RoleSuffix[3][3];        // [command][own target, own operator, otherwise]

    // Mics.
    std::string You;                     // "您"
    std::string System;                  // "系统"
    std::string OwnMicSwitch;            // "%s 由 %s 转为上 %s"
    std::string MicInvited;              // "%s 被 %s 邀请上%s"
    std::string NameAndId;               // "%s(%d)"
    std::string Relogin;                 // " 因重新登陆房间"
    std::string MicLeftReason[9];        // [reason], 0: any other reason; "%s" T then O
    std::string MicRequestFailed[7];     // [reason], empty: nothing shown
    std::string MicInviteFailed[7];
    std::string VideoAccepted;
    std::string VideoRefused;

    // Management.
    std::string KickedOwn;               // "系统提示: 您被 %s(%d) 请出房间"
    std::string KickedBy;                // "%s(%d) 被 "
    std::string KickedByOwn;             // "您 "
    std::string KickedKind[4];           // [kind], 0: other kinds
    std::string SignedInElsewhere;
    std::string RoomClosed;
    std::string KickRefused;
    std::string BlackListRefused;
    std::string PermissionDenied;
    std::string BanByOwn, LiftByOwn, BanOfOwn, LiftOfOwn, BanOthers, LiftOthers;
    std::string UserInfoNotPermitted;
    std::string UserInfoGone;
    std::string UserIpFound, UserIpGone, UserIpNoLocation;

    // Gifts, money, seals.
    std::string GiftGiven;               // own user sent
    std::string GiftReceived;            // own user received
    std::string TopUpLink;
    std::string GiftError[16];           // [code], empty: unrecognised
    std::string GiftErrorUnknown;
    std::string BalanceTooLow;
    std::string ExchangeDone;
    std::string ProfileChanged;
    std::string SealAppliedOwn, SealAppliedOther;
    std::string SealExpiredOwn, SealClearedOwn, SealExpiredOther, SealClearedOther;
    std::string DiceRefused[4];          // [reason], 0 unused
    std::string FavouriteAdded;
    std::string WindowShake;
};

const TMessageTexts& MessageTexts();

// ---------------------------------------------------------------- names in texts

// Escapes a received name in its own field (EscapeHtml, cut back to the
// field) and returns the name as it arrived, which the fragment builders take
// because they escape on their own.
std::string EscapeNameField(TShortString<31>& field);
// "name(id)" with the name escaped for the text of a line.
std::string NameAndId(std::string_view rawName, int64_t id);
// A name inside a double-quoted attribute, and as visible text.
std::string AttributeName(std::string_view rawName);
std::string VisibleName(std::string_view rawName);
