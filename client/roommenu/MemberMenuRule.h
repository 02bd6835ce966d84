// Which items of the member menu (`popUserList`) are shown and usable, and with
// which captions, for the member's own standing and the member the menu was
// opened on. No widgets: the menu applies the result to its actions.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

enum class TMemberMenuItem : uint8_t {
    AddMic,            // miAddMic
    AddRoomManager,    // miAddRoomManager
    AddTmpManager,     // miAddTmpManager
    InquiryIP,         // miInquiryIP
    DropUser,          // miDropUser
    BlackUser,         // miBlackUser
    DropAndBalckUser,  // miDropAndBalckUser
    DropAndBlackIP,    // miDropAndBlackIP
    CancelPriMic,      // miCancelPriMic
    UserInfo,          // miUserInfo
    SelectGiveUser,    // miSelectGiveUser
    GiftAttachMessage, // miGiftAttachMessage
    Seal,              // miSeal
    ClearSeal,         // miClearSeal
    SelectToChat,      // miSelectToChat
    ReqMic,            // miReqMic
    BanChat,           // miBanChat
    AddVIPMic,         // miAddVIPMic
    WorldProp,         // "发送世界道具", never shown
    Count
};

constexpr std::size_t MemberMenuItemCount = static_cast<std::size_t>(TMemberMenuItem::Count);

// Captions that depend on the selected member.
enum class TTmpManagerCaption : uint8_t { Appoint, Remove };  // "任命临时管理员" / "取消临时管理员"
enum class TBanChatCaption : uint8_t { Initial, Add, Remove };  // "屏蔽房间禁言" / "添加房间禁言" / "取消房间禁言"
enum class TMicCaption : uint8_t { Invite, Cancel };           // "邀请主持节目" / "取消主持节目"

// The member's own standing.
struct TMenuOwnStanding {
    int Role = 0;      // R, the 16-bit role code
    int VipLevel = 0;  // V
    uint32_t UserId = 0;
    // OwnerId, OwnerId2, OwnerId3 of the room record.
    std::array<uint32_t, 3> Owners{};
};

// The member the menu was opened on.
struct TMenuTarget {
    uint32_t UserId = 0;
    int Role = 0;     // T
    int MicType = -1; // M
    bool ChatBanned = false;  // B
    int VipLevel = 0;
    // The seal number, negative for none. The number, not its picture: a seal
    // whose picture is missing is still a seal.
    int32_t Seal = -1;
};

struct TMenuItemState {
    bool Visible = true;
    bool Enabled = true;
};

struct TMemberMenuState {
    std::array<TMenuItemState, MemberMenuItemCount> Items{};
    TTmpManagerCaption TmpManagerCaption = TTmpManagerCaption::Appoint;
    TMicCaption MicCaption = TMicCaption::Invite;
    TBanChatCaption BanChatCaption = TBanChatCaption::Initial;

    TMenuItemState& operator[](TMemberMenuItem item) { return Items[static_cast<std::size_t>(item)]; }
    const TMenuItemState& operator[](TMemberMenuItem item) const { return Items[static_cast<std::size_t>(item)]; }
};

namespace MemberMenuRule {

// V in the 10 series: 1000 to 1099.
bool InTenSeries(int vipLevel);

// The menu prepared for a popup. previousTmpCaption is the caption the
// temporary-manager item had so far (it stays for targets above 29).
// The restriction on the own member runs last, so no later step can give a
// member management items over himself.
TMemberMenuState Prepare(const TMenuOwnStanding& own, const TMenuTarget& target,
                         TTmpManagerCaption previousTmpCaption = TTmpManagerCaption::Appoint);

// Whether "查看详细资料" may query the member (the item's own check).
bool MayQueryUserInfo(const TMenuOwnStanding& own, uint32_t targetId);

}  // namespace MemberMenuRule
