// The texts the server sends to members (refusals and notes), as the GBK bytes
// the frames carry. Converted from their UTF-8 source once.
#pragma once

#include <string>

// X-macro list: each X(Name, Utf8) entry is expanded once into an enumerator and once into a
// string. Both expansions follow the same order, so an entry's enum value is the index of its
// text. A new text is added only here, and the last entry must not end with a backslash.
#define SOLVANE_SERVER_TEXTS(X)                                              \
    X(LoginRefused, "帐号或密码错误，请重新输入！")                          \
    X(StoreBusy, "服务器忙，请稍后再试！")                                    \
    X(BankPasswordWrong, "密码错误，请重新输入！")                            \
    X(BankAmountInvalid, "您输入的金币数量不正确，请重新输入！")              \
    X(BankCarriedTooLow, "您携带的金币不足！")                                \
    X(BankSavedTooLow, "您的银行金币不足！")                                  \
    X(BalanceTooHigh, "金币数量超出上限！")                                   \
    X(BankOperationUnknown, "无法识别的操作！")                               \
    X(RoomUnknown, "该房间不存在！")                                          \
    X(RoomSignInRefused, "用户号或密码错误，无法进入房间！")                  \
    X(RoomPasswordWrong, "房间密码错误！")                                    \
    X(RoomBlackListed, "您已被加入本房间黑名单，无法进入！")                  \
    X(RoomAddressBlackListed, "您的IP已被本房间封禁，无法进入！")             \
    X(RoomClosed, "房间已关闭！")                                             \
    X(RoomFull, "房间人数已满！")                                             \
    X(ChatBanned, "您在本房间被禁止发言，请联系房主或巡管申请解禁。")         \
    X(PrivateChatClosed, "本房间不允许私聊！")                                \
    X(PublicChatClosed, "本房间不允许公聊！")                                 \
    X(PrivateChatForVip, "注册用户和游客不能使用私聊功能！请购买会员！")      \
    X(TargetGone, "对方已经离开了房间！")                                     \
    X(GiftUnknown, "该礼物不存在！")                                          \
    X(ProfilePasswordWrong, "原密码错误，资料修改失败！")                     \
    X(ProfileNameEmpty, "昵称不能为空！")                                     \
    X(ProfileDigestInvalid, "新密码无效，资料修改失败！")                     \
    X(ProfilePasswordEmpty, "新密码不能为空，资料修改失败！")                 \
    X(ExchangeTooFew, "积分大于1000才能兑换！")                               \
    X(ExchangeTooMany, "兑换的积分不能超过现有礼品积分！")                    \
    X(ExchangeOverflow, "兑换失败：帐户金币已达上限。")                       \
    X(MicQueued, "您已排在麦序中，请等候上麦。")                              \
    X(SealUnknown, "该印章不存在！")                                          \
    X(SealMissing, "该用户没有印章！")                                        \
    X(ChequeAmount, "支票金额只能是50到5000万！")                             \
    X(BlackListDone, "已将该用户加入本房间黑名单。")                          \
    X(SystemName, "系统")

// Enumerators count from 0 in list order, with no explicit values. ServerText relies on this when
// it casts the value to an index.
enum class TServerText {
// Keeps only the name of each entry. The macro is undefined right away, so the .cpp file can
// define its own expansion that keeps only the strings.
#define SOLVANE_TEXT_ITEM(Name, Utf8) Name,
    SOLVANE_SERVER_TEXTS(SOLVANE_TEXT_ITEM)
#undef SOLVANE_TEXT_ITEM
};

// The text's GBK bytes.
const std::string& ServerText(TServerText text);
