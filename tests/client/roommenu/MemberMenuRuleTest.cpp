// The member menu's preparation over own standings and selected members: one
// row per case, with the items the member can use (shown and enabled).
#include "client/roommenu/MemberMenuRule.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace {

using I = TMemberMenuItem;

// The names must stay in the order of TMemberMenuItem, because Usable finds item i's name at index
// i.
const char* const ItemNames[] = {"AddMic",    "AddRoomManager", "AddTmpManager", "InquiryIP",      "DropUser",
                                 "BlackUser", "DropAndBalckUser", "DropAndBlackIP", "CancelPriMic", "UserInfo",
                                 "SelectGiveUser", "GiftAttachMessage", "Seal",  "ClearSeal",      "SelectToChat",
                                 "ReqMic",    "BanChat",        "AddVIPMic",     "WorldProp"};
// Adding a menu item without naming it here stops the build.
static_assert(std::size(ItemNames) == MemberMenuItemCount);

// Names of the items shown and enabled, in menu order.
std::string Usable(const TMemberMenuState& s)
{
    std::string names;
    for (std::size_t i = 0; i < MemberMenuItemCount; ++i) {
        // An item is listed only if it is both shown and enabled. Hidden but enabled items, such
        // as BlackUser in the hidden-items test, stay out.
        if (!s.Items[i].Visible || !s.Items[i].Enabled) continue;
        if (!names.empty()) names += ' ';
        names += ItemNames[i];
    }
    return names;
}

constexpr uint32_t Me = 10001;
constexpr uint32_t Other = 10006;

// The default owner numbers leave out Me, so a standing counts as an owner number only where a row
// passes one.
TMenuOwnStanding Own(int role, int vip, std::array<uint32_t, 3> owners = {20000, 0, 0})
{
    TMenuOwnStanding own;
    own.Role = role;
    own.VipLevel = vip;
    own.UserId = Me;
    own.Owners = owners;
    return own;
}

// Defaults: mic type -1, not chat-banned, VIP 0 and seal number -1.
TMenuTarget Target(uint32_t id, int role, int mic = -1, bool banned = false, int vip = 0, int32_t seal = -1)
{
    return TMenuTarget{id, role, mic, banned, vip, seal};
}

struct TCase {
    const char* Name;
    TMenuOwnStanding Own;
    TMenuTarget Target;
    const char* Usable;
};

// Each row lists the items it expects as usable, space-separated and in menu order. A change in
// the rule shows up as a difference in this string.
const TCase Cases[] = {
    {"manager over a plain member", Own(30, 0), Target(Other, 25),
     "AddMic AddTmpManager DropUser SelectGiveUser GiftAttachMessage Seal SelectToChat BanChat"},
    {"temporary manager kicks but cannot invite or black-list", Own(29, 0), Target(Other, 1),
     "DropUser SelectGiveUser GiftAttachMessage Seal SelectToChat BanChat"},
    {"super member without a role sees no management", Own(10, 1065), Target(Other, 1),
     "SelectGiveUser GiftAttachMessage Seal SelectToChat"},
    {"own member with no seal may only seal", Own(25, 1010), Target(Me, 25), "Seal"},
    {"room owner", Own(50, 0), Target(Other, 1, 2),
     "AddMic AddRoomManager AddTmpManager InquiryIP DropUser BlackUser DropAndBalckUser CancelPriMic SelectGiveUser "
     "GiftAttachMessage Seal SelectToChat ReqMic BanChat AddVIPMic"},
    {"a member with VIP level 100 cannot be made a room manager", Own(50, 0), Target(Other, 1, -1, false, 100),
     "AddMic AddTmpManager InquiryIP DropUser BlackUser DropAndBalckUser SelectGiveUser GiftAttachMessage Seal "
     "SelectToChat BanChat AddVIPMic"},
    {"an owner number overrides VIP level 100", Own(30, 0, {0, Me, 0}), Target(Other, 1, -1, false, 100),
     "AddMic AddRoomManager AddTmpManager DropUser SelectGiveUser GiftAttachMessage Seal SelectToChat BanChat"},
    {"owner with VIP 1080 over himself gets no management", Own(50, 1080, {Me, 0, 0}), Target(Me, 50),
     "InquiryIP UserInfo Seal"},
    {"site manager over a sealed, banned temporary manager on the public mic", Own(255, 0),
     Target(Other, 29, 1, true, 1010, 1101),
     "AddMic AddRoomManager AddTmpManager InquiryIP DropUser BlackUser DropAndBalckUser DropAndBlackIP UserInfo "
     "SelectGiveUser GiftAttachMessage ClearSeal SelectToChat BanChat AddVIPMic"},
    {"address black list for roles 70 and 80", Own(70, 0), Target(Other, 1),
     "AddMic AddTmpManager InquiryIP DropUser BlackUser DropAndBalckUser DropAndBlackIP "
     "SelectGiveUser GiftAttachMessage Seal SelectToChat BanChat AddVIPMic"},
    {"super manager VIP 1060 as temporary manager", Own(29, 1060), Target(Other, 1, 3),
     "AddRoomManager InquiryIP DropUser BlackUser DropAndBalckUser CancelPriMic SelectGiveUser GiftAttachMessage Seal "
     "SelectToChat ReqMic BanChat AddVIPMic"},
    {"a room manager cannot touch a higher temporary role", Own(30, 0), Target(Other, 30),
     "AddMic DropUser SelectGiveUser GiftAttachMessage Seal SelectToChat BanChat"},
    {"VIP 1050 may look up addresses", Own(30, 1050), Target(Other, 1),
     "AddMic AddTmpManager InquiryIP DropUser SelectGiveUser GiftAttachMessage Seal SelectToChat BanChat"},
    {"the low byte of the role decides who appoints room managers", Own(49 + 256, 0), Target(Other, 1),
     "AddMic AddRoomManager AddTmpManager InquiryIP DropUser BlackUser DropAndBalckUser DropAndBlackIP UserInfo "
     "SelectGiveUser GiftAttachMessage Seal SelectToChat BanChat AddVIPMic"},
};

TEST(MemberMenuRuleTest, ItemsByStandingAndTarget)
{
    for (const TCase& c : Cases) {
        // Failures print the row's name.
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(Usable(MemberMenuRule::Prepare(c.Own, c.Target)), c.Usable);
    }
}

TEST(MemberMenuRuleTest, HiddenItemsStayHiddenWhateverTheyAreEnabledFor)
{
    const TMemberMenuState s = MemberMenuRule::Prepare(Own(10, 1065), Target(Other, 1));
    EXPECT_FALSE(s[I::BlackUser].Visible);
    EXPECT_TRUE(s[I::BlackUser].Enabled) << "step 12 enables it";
    EXPECT_FALSE(s[I::WorldProp].Visible);
    // VIP 1080 sees "查看详细资料" without a management role.
    EXPECT_TRUE(MemberMenuRule::Prepare(Own(10, 1080), Target(Other, 1))[I::UserInfo].Visible);
}

// The temporary manager caption depends on the target's role and, above role 29, on the caption
// passed in from the previous Prepare.
TEST(MemberMenuRuleTest, CaptionsFollowTheMember)
{
    struct TCaptionCase {
        TMenuTarget Target;
        TTmpManagerCaption Previous;
        TTmpManagerCaption Tmp;
        TMicCaption Mic;
        TBanChatCaption Ban;
    };
    const TCaptionCase cases[] = {
        {Target(Other, 25), TTmpManagerCaption::Remove, TTmpManagerCaption::Appoint, TMicCaption::Invite,
         TBanChatCaption::Add},
        {Target(Other, 29, 1, true), TTmpManagerCaption::Appoint, TTmpManagerCaption::Remove, TMicCaption::Cancel,
         TBanChatCaption::Remove},
        // Above 29 the caption stays as it was.
        {Target(Other, 30, 2), TTmpManagerCaption::Remove, TTmpManagerCaption::Remove, TMicCaption::Invite,
         TBanChatCaption::Add},
        {Target(Other, 30, 2), TTmpManagerCaption::Appoint, TTmpManagerCaption::Appoint, TMicCaption::Invite,
         TBanChatCaption::Add},
    };
    for (const TCaptionCase& c : cases) {
        // The third argument is the caption shown last time, which Prepare keeps for roles above
        // 29.
        const TMemberMenuState s = MemberMenuRule::Prepare(Own(50, 0), c.Target, c.Previous);
        EXPECT_EQ(s.TmpManagerCaption, c.Tmp) << c.Target.Role;
        // Mic type 1 turns the mic item into Cancel, while -1 and 2 leave it as Invite. A chat ban
        // turns the ban caption into Remove.
        EXPECT_EQ(s.MicCaption, c.Mic) << c.Target.MicType;
        EXPECT_EQ(s.BanChatCaption, c.Ban) << c.Target.ChatBanned;
    }
}

TEST(MemberMenuRuleTest, UserInfoQueriesNeedStaffOrSuperMembersAndAnotherMember)
{
    // The rows mark the edges: role 235 may and 234 may not; VIP 1060 and 2025 may, while 1059 and
    // 2030 may not; and no standing may query its own id, not even role 255.
    const struct {
        int Role, Vip;
        uint32_t Target;
        bool May;
    } cases[] = {{235, 0, Other, true}, {10, 2025, Other, true}, {10, 1060, Other, true}, {10, 1059, Other, false},
                 {234, 0, Other, false}, {255, 0, Me, false}, {10, 2030, Other, false}};
    for (const auto& c : cases)
        EXPECT_EQ(MemberMenuRule::MayQueryUserInfo(Own(c.Role, c.Vip), c.Target), c.May) << c.Role << "/" << c.Vip;
}

}  // namespace
