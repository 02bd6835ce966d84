/*
 * Decides whether a member may send or watch a mic stream. It returns no reason when the member is
 * allowed and a refusal reason otherwise.
 */
#include "server/MediaAccess.h"

#include "shared/Roles.h"

namespace {

constexpr int16_t PublicMic = 1;
constexpr int16_t OpenPrivateMic = 2;
constexpr int16_t VipPrivateMic = 3;
constexpr int16_t ConsentPrivateMic = 4;

// The level divided by 100 must reach 10, so 1000 counts and 999 does not.
bool IsVip(int vipLevel) { return vipLevel / 100 >= 10; }

}  // namespace

bool TMediaAccess::WatchesEveryMic(int role) { return WatchesEveryPrivateMic(role); }

std::optional<TMediaNakReason> TMediaAccess::Decide(TMediaRole role, const TMediaMember& self,
                                                    const std::optional<TMediaMember>& owner, bool accepted)
{
    if (role == TMediaRole::Send) {
        // Sending needs the stream to be the member's own and the member to hold a mic type from 1
        // to 4.
        const bool holdsMic = owner && owner->UserId == self.UserId && self.MicType >= PublicMic
                              && self.MicType <= ConsentPrivateMic;
        return holdsMic ? std::nullopt : std::optional(TMediaNakReason::NotMicHolder);
    }
    if (!owner || owner->MicType < PublicMic || owner->MicType > ConsentPrivateMic)
        return TMediaNakReason::NoStream;
    if (owner->UserId == self.UserId)
        return std::nullopt;
    switch (owner->MicType) {
    case PublicMic:
    case OpenPrivateMic:
        return std::nullopt;
    case VipPrivateMic:
        if (accepted || WatchesEveryMic(self.Role) || IsVip(self.VipLevel))
            return std::nullopt;
        return TMediaNakReason::VipOnly;
    // Only type 4 reaches here, because the check above leaves types 1 to 4.
    default:  // ConsentPrivateMic
        return accepted ? std::nullopt : std::optional(TMediaNakReason::NotAccepted);
    }
}
