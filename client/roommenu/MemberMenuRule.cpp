/*
 * Works out the menu's state from plain values, with no widgets. Each item starts visible and
 * enabled, as TMenuItemState's defaults give. Visibility is then set from the own role, and
 * captions and enabling from the target. Layered role and VIP limits follow, and a later step can
 * undo an earlier one. Owner rights then decide AddRoomManager, and the limit over oneself comes
 * last. MayQueryUserInfo is a separate test that Choose runs when the item fires.
 */
#include "client/roommenu/MemberMenuRule.h"

#include "shared/Roles.h"

#include <algorithm>
#include <initializer_list>

namespace MemberMenuRule {

using I = TMemberMenuItem;

namespace {

// Items whose visibility follows the manager threshold; the gift, seal, chat and video items are
// not listed and stay visible for everyone.
constexpr std::initializer_list<I> ManagementItems = {
    I::AddMic,       I::AddRoomManager, I::AddTmpManager, I::InquiryIP, I::DropUser, I::BlackUser,
    I::DropAndBalckUser, I::DropAndBlackIP, I::CancelPriMic, I::UserInfo, I::BanChat, I::AddVIPMic};

void SetEnabled(TMemberMenuState& s, std::initializer_list<I> items, bool enabled)
{
    for (I item : items) s[item].Enabled = enabled;
}

}  // namespace

// Truncating division: 1099 / 100 is 10 but 1100 / 100 is 11, and a negative level never matches.
bool InTenSeries(int vipLevel)
{
    return vipLevel / 100 == 10;
}

TMemberMenuState Prepare(const TMenuOwnStanding& own, const TMenuTarget& target, TTmpManagerCaption previousTmpCaption)
{
    const int R = own.Role;
    const int V = own.VipLevel;
    const int T = target.Role;
    const int M = target.MicType;
    const bool tenSeries = InTenSeries(V);
    TMemberMenuState s;

    // Management items for managers only; the world prop is never shown.
    for (I item : ManagementItems) s[item].Visible = R >= RoleTempManager;
    s[I::WorldProp].Visible = false;
    s[I::WorldProp].Enabled = false;

    // Captions and states from the selected member.
    s.TmpManagerCaption = T == RoleTempManager  ? TTmpManagerCaption::Remove
                          : T < RoleTempManager ? TTmpManagerCaption::Appoint
                                                : previousTmpCaption;
    // For targets above RoleTempManager the item is disabled, and its caption keeps the previous
    // value.
    s[I::AddTmpManager].Enabled = T <= RoleTempManager;
    s.BanChatCaption = target.ChatBanned ? TBanChatCaption::Remove : TBanChatCaption::Add;
    s.MicCaption = M == 1 ? TMicCaption::Cancel : TMicCaption::Invite;
    // The default MicType of -1 disables both items.
    s[I::CancelPriMic].Enabled = M > 1;
    s[I::ReqMic].Enabled = M > 1;

    // These two visibilities overwrite what the manager loop set, so a VIP level of 1080 in the 10
    // series shows UserInfo even to a non-manager.
    s[I::UserInfo].Visible = R >= RoleCustomerService || (V >= 1080 && tenSeries);
    s[I::DropAndBlackIP].Visible = R >= RoleCustomerService || R == RolePatrolManager || R == RoleOperations;

    // A seal of 0 counts as sealed; only negatives mean none, so exactly one of the two items is
    // enabled.
    const bool sealed = target.Seal >= 0;
    s[I::Seal].Enabled = !sealed;
    s[I::ClearSeal].Enabled = sealed;

    s[I::InquiryIP].Enabled = (V >= 1050 && tenSeries) || R > RoleViceOwner;

    // The limits tighten as the role drops, and the VIP step then re-enables four items. With R
    // below RoleTempManager and V 1065, BlackUser ends enabled but stays hidden, since the manager
    // loop already set its visibility.
    if (R < RoleTempManager)
        SetEnabled(s, {I::AddMic, I::CancelPriMic, I::AddTmpManager, I::BanChat, I::DropUser, I::BlackUser,
                       I::DropAndBalckUser, I::DropAndBlackIP, I::AddVIPMic},
                   false);
    if (R < RoleRoomManager)
        SetEnabled(s, {I::AddMic, I::CancelPriMic, I::AddTmpManager, I::BlackUser, I::DropAndBalckUser,
                       I::DropAndBlackIP, I::AddVIPMic},
                   false);
    if (R < RoleViceOwner)
        SetEnabled(s, {I::CancelPriMic, I::BlackUser, I::DropAndBalckUser, I::DropAndBlackIP, I::AddVIPMic}, false);
    if (V >= 1060 && tenSeries)
        SetEnabled(s, {I::CancelPriMic, I::BlackUser, I::DropAndBalckUser, I::AddVIPMic}, true);

    // Only the low byte of the role code goes to HasOwnerRights: 0x0131 becomes 0x31.
    const int lowRole = R & 0xFF;
    bool roomManager = HasOwnerRights(lowRole) || V == 1060 || V == 1070 || V == 1080;
    // The order matters: a target at VIP level 100 clears the right, but an owner id match below
    // restores it.
    if (target.VipLevel == 100) roomManager = false;
    // An own id of 0 is skipped because owner slots left unset are also 0 and would match.
    if (own.UserId != 0 && std::find(own.Owners.begin(), own.Owners.end(), own.UserId) != own.Owners.end())
        roomManager = true;
    s[I::AddRoomManager].Enabled = roomManager;

    // Over oneself only the look-ups and the seals, as the steps above left them.
    if (target.UserId == own.UserId) {
        for (std::size_t i = 0; i < MemberMenuItemCount; ++i) {
            const auto item = static_cast<I>(i);
            if (item != I::InquiryIP && item != I::UserInfo && item != I::Seal && item != I::ClearSeal)
                s.Items[i].Enabled = false;
        }
    }
    return s;
}

bool MayQueryUserInfo(const TMenuOwnStanding& own, uint32_t targetId)
{
    const int R = own.Role;
    const int V = own.VipLevel;
    // Even when the role or VIP level allows it, one's own id is refused.
    const bool allowed = R >= RoleCustomerService || V == 2025 || (InTenSeries(V) && V >= 1060);
    return allowed && targetId != own.UserId;
}

}  // namespace MemberMenuRule
