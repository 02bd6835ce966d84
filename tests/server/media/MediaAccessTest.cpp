/*
 * These are table-driven checks of TMediaAccess::Decide, which returns an empty reason when a JOIN
 * is allowed and a NAK reason when it is not. The first test covers receiving, which depends on
 * the owner's mic type, the viewer's role and VIP level, and host consent. The second covers
 * sending, which the table allows only for a member's own stream while it holds mic 1 to 4.
 */
#include "server/MediaAccess.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

using TReason = std::optional<TMediaNakReason>;
// Ok, an empty reason, is what Decide returns for an allowed JOIN.
constexpr TReason Ok = std::nullopt;

// Only the id, room 1001, role, VIP level and mic type are set. No case here varies anything else.
TMediaMember MemberOf(uint32_t id, int16_t micType, int role = 1, int vipLevel = 0)
{
    TMediaMember m;
    m.UserId = id;
    m.RoomId = 1001;
    m.Role = role;
    m.VipLevel = vipLevel;
    m.MicType = micType;
    return m;
}

TEST(MediaAccess, ReceiversByMicTypeRoleVipAndConsent)
{
    struct TCase {
        int16_t OwnerMic;
        int ViewerRole;
        int ViewerVip;
        bool Accepted;
        TReason Expected;
    };
    // The table encodes these rules. Mics 1 and 2 are open to all. Mic 3 needs VIP 1000 or more, a
    // role of 50 or more, or consent. Mic 4 needs consent at any role or level. Mics -1 and 5 have
    // no stream. Role 0x1FF passes because its low byte is 255.
    const TCase cases[] = {
        {1, 1, 0, false, Ok},
        {2, 1, 0, false, Ok},
        {3, 1, 0, false, TMediaNakReason::VipOnly},
        {3, 1, 999, false, TMediaNakReason::VipOnly},
        {3, 1, 1000, false, Ok},
        {3, 1, 2012, false, Ok},
        {3, 50, 0, false, Ok},
        {3, 60, 0, false, Ok},
        {3, 70, 0, false, Ok},
        {3, 235, 0, false, Ok},
        {3, 255, 0, false, Ok},
        {3, 0x1FF, 0, false, Ok},  // the low byte counts
        {3, 49, 0, false, TMediaNakReason::VipOnly},
        {3, 1, 0, true, Ok},
        {4, 1, 0, false, TMediaNakReason::NotAccepted},
        {4, 1, 1080, false, TMediaNakReason::NotAccepted},
        {4, 255, 0, false, TMediaNakReason::NotAccepted},
        {4, 1, 0, true, Ok},
        {-1, 1, 0, false, TMediaNakReason::NoStream},
        {-1, 255, 0, true, TMediaNakReason::NoStream},
        {5, 1, 0, true, TMediaNakReason::NoStream},
    };
    for (const TCase& c : cases) {
        // The viewer, member 2, holds no mic, so only its role, level and the consent flag vary.
        const TMediaMember viewer = MemberOf(2, -1, c.ViewerRole, c.ViewerVip);
        EXPECT_EQ(TMediaAccess::Decide(TMediaRole::Receive, viewer, MemberOf(1, c.OwnerMic), c.Accepted), c.Expected)
            << "mic " << c.OwnerMic << " role " << c.ViewerRole << " vip " << c.ViewerVip << " accepted " << c.Accepted;
    }
    // An owner that is absent (std::nullopt) counts as no stream.
    EXPECT_EQ(TMediaAccess::Decide(TMediaRole::Receive, MemberOf(2, -1), std::nullopt, false), TMediaNakReason::NoStream)
        << "owner not in the room";
    // The viewer and the owner are the same member, so mic 4 needs no consent here.
    EXPECT_EQ(TMediaAccess::Decide(TMediaRole::Receive, MemberOf(1, 4), MemberOf(1, 4), false), Ok)
        << "the host's own stream";
}

TEST(MediaAccess, OnlyTheMicHolderSendsItsOwnStream)
{
    struct TCase {
        int16_t SelfMic;
        bool OwnStream;
        TReason Expected;
    };
    const TCase cases[] = {
        {1, true, Ok},
        {2, true, Ok},
        {3, true, Ok},
        {4, true, Ok},
        {-1, true, TMediaNakReason::NotMicHolder},
        {0, true, TMediaNakReason::NotMicHolder},
        {1, false, TMediaNakReason::NotMicHolder},
        {4, false, TMediaNakReason::NotMicHolder},
    };
    for (const TCase& c : cases) {
        // Role 255 and VIP 2012 satisfy every receive rule, so only the mic and the stream's owner
        // decide the result.
        const TMediaMember self = MemberOf(2, c.SelfMic, 255, 2012);
        // When the stream is someone else's, its owner is member 1 holding mic 1.
        const TMediaMember owner = c.OwnStream ? self : MemberOf(1, 1);
        EXPECT_EQ(TMediaAccess::Decide(TMediaRole::Send, self, owner, true), c.Expected)
            << "mic " << c.SelfMic << " own " << c.OwnStream;
    }
}

}  // namespace
