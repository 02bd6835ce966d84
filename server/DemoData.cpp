/*
 * Holds the demo community and catalogues as UTF-8 tables and writes them into a TDevStore,
 * converting the texts that travel in frames to GBK on the way. SeedDemoData writes categories,
 * then members, then rooms with their texts, then room roles, all in one transaction, so any
 * failed write leaves the store as it was. SeedCatalogues adds only the gifts and seal kinds the
 * store lacks and leaves existing rows untouched. DemoGifts exposes the gift table itself.
 */
#include "server/DemoData.h"

#include "server/DevStore.h"
#include "server/PasswordHash.h"
#include "shared/GbkText.h"

#include <string>

namespace {

// One member row; SeedDemoData copies each field into a TMember and derives the login name and
// password from Id.
struct TDemoMember {
    uint32_t Id;
    const char* Nickname;  // UTF-8 here, GBK in the store
    int16_t Face;
    int16_t SiteRole;
    int16_t VipLevel;
    int16_t WeekStar;
    int32_t Coins;
    int32_t Points;
    int32_t BankCoins;
};

// Password of each member: "pass" followed by the member number.
const TDemoMember Members[] = {
    {10001, "欢乐室主", 1, 1, 1010, 0, 500000, 20000, 100000},
    {10002, "土豪大亨", 2, 1, 1030, 0, 2000000, 50000, 500000},
    {10003, "三星主持", 3, 1, 2012, 0, 80000, 30000, 0},
    {10004, "临时管理", 4, 1, 1020, 0, 60000, 8000, 10000},
    {10005, "注册新人", 5, 1, 100, 0, 10000, 1500, 0},
    {10006, "小蓝", 6, 1, 1010, 0, 50000, 5000, 20000},
    {10007, "超级大亨", 7, 1, 1040, 2019, 300000, 12000, 0},
    {10008, "财主老爷", 8, 1, 1050, 0, 800000, 25000, 200000},
    {10009, "花仙子", 9, 1, 0, 2016, 20000, 3000, 0},
    {10010, "站长", 10, 255, 1080, 0, 1000000, 100000, 1000000},
};

// One role of a member in one room, applied last through SetRoomRole, once the members and rooms
// it names have been written.
struct TDemoRole {
    uint32_t Room;
    uint32_t User;
    int Role;
};

const TDemoRole Roles[] = {
    {1001, 10001, 50},
    {1002, 10001, 50},
    {1003, 10001, 50},
    {1001, 10004, 29},
};

// One room: MakeRoom builds its record from Id, Name and Password, Category goes beside that
// record in the stored entry, and Texts fill the room's RoomTextCount texts in order.
struct TDemoRoom {
    uint32_t Id;
    uint32_t Category;
    const char* Name;
    const char* Password;  // empty: none
    const char* Texts[RoomTextCount];
};

const TDemoRoom DemoRooms[] = {
    {1001, 1, "欢乐聊天室", "",
     {"欢迎来到欢乐聊天室，祝您玩得开心！{style}font:bold 10pt 宋体;color:#ff0000",
      "文明聊天，请勿刷屏。上麦请排队，送礼请量力而行。",
      "今晚八点K歌大赛，欢迎报名！",
      "房间管理员招募中，有意者请联系室主。"}},
    {1002, 2, "K歌之王", "",
     {"欢迎来到K歌之王，麦序请看右侧。{style}font:normal 9pt 宋体;color:#0000ff",
      "请保持麦克风安静，不唱歌时请关麦。",
      "",
      ""}},
    {1003, 2, "VIP密室", "1234",
     {"欢迎来到VIP密室。{style}font:italic 9pt 宋体;color:#800080",
      "本房间需要密码进入，请勿外传房间密码。",
      "",
      ""}},
};

// One hall category; its Id is passed twice to PutCategory, as the id and again as the last field.
struct TDemoCategory {
    uint32_t Id;
    const char* Name;
    int32_t Kind;
    int32_t Picture;
};

const TDemoCategory Categories[] = {
    {1, "聊天大厅", 1, 1},
    {2, "音乐大厅", 2, 2},
};

// The gifts the server sells, the same as the client's catalogues "GiftItem/gift.xml" (groups
// 1 to 6, the panel's tabs) and "GiftItem/WorldGift.xml" (the world props): same ids, names,
// units, kinds and prices (a test holds the two together).
const TDemoGift Gifts[] = {
    // 浪漫
    {1, 1, "玫瑰", "朵", 0, 10, false, false, true},
    {3, 1, "香吻", "个", 0, 100, false, false, true},
    {5, 1, "鲜花", "束", 0, 500, false, false, false},
    {6, 1, "香水", "瓶", 0, 1000, false, false, false},
    {7, 1, "巧克力", "块", 0, 20, false, false, true},
    {8, 1, "爱心", "颗", 0, 50, false, false, false},
    {9, 1, "情书", "封", 0, 30, false, false, false},
    {10, 1, "丘比特", "个", 0, 300, false, false, false},
    {11, 1, "泰迪熊", "只", 0, 800, false, false, false},
    {13, 1, "婚纱", "件", 0, 3000, false, false, false},
    // 祝福
    {38, 2, "群刷道具", "个", 7, 0, false, false, false},
    {2, 2, "棒棒糖", "根", 0, 50, false, false, true},
    {4, 2, "啤酒", "杯", 0, 200, false, false, false},
    {14, 2, "蛋糕", "个", 0, 100, false, false, false},
    {15, 2, "礼花", "个", 0, 200, false, false, false},
    {16, 2, "掌声", "次", 0, 10, false, false, true},
    {17, 2, "大拇指", "个", 0, 20, false, false, false},
    {18, 2, "奖杯", "座", 0, 500, false, false, false},
    {19, 2, "红包", "个", 0, 888, false, false, false},
    {23, 2, "气球", "个", 0, 30, false, false, false},
    // 趣味
    {25, 3, "臭鸡蛋", "个", 0, 10, false, false, false},
    {26, 3, "球鞋", "只", 0, 20, false, false, false},
    {27, 3, "板砖", "块", 0, 50, false, false, false},
    {28, 3, "猪头", "个", 0, 100, false, false, false},
    {29, 3, "香蕉", "根", 0, 30, false, false, false},
    {31, 3, "炸弹", "个", 0, 200, false, false, false},
    {32, 3, "便便", "坨", 0, 10, false, false, false},
    {33, 3, "小丑", "个", 0, 80, false, false, false},
    {34, 3, "幽灵", "个", 0, 60, false, false, false},
    // 货币
    {30, 4, "支票", "张", 5, 0, false, false, false},
    {35, 4, "金币", "袋", 3, 100, false, false, false},
    {36, 4, "钞票", "叠", 3, 500, false, false, false},
    {37, 4, "金卡", "张", 3, 2000, false, false, false},
    // 豪华
    {12, 5, "钻戒", "枚", 4, 5000, false, false, false},
    {39, 5, "皇冠", "顶", 4, 8000, false, false, false},
    {45, 5, "钻石", "颗", 4, 10000, false, false, false},
    {20, 5, "别墅", "栋", 0, 50000, false, false, false},
    {21, 5, "跑车", "辆", 0, 20000, false, false, false},
    {22, 5, "飞机", "架", 0, 100000, false, false, false},
    {42, 5, "游轮", "艘", 0, 30000, false, false, false},
    {43, 5, "城堡", "座", 0, 80000, false, false, false},
    {44, 5, "火箭", "枚", 0, 60000, false, false, false},
    // 幸运
    {40, 6, "幸运星", "颗", 0, 100, false, true, false},
    {41, 6, "四叶草", "棵", 0, 500, false, true, false},
    {46, 6, "骰子", "个", 0, 50, false, true, false},
    {47, 6, "招财猫", "只", 0, 200, false, true, false},
    {48, 6, "草莓", "颗", 0, 30, false, true, false},
    {49, 6, "金鱼", "条", 0, 300, false, true, false},
    // World props
    {50, 1, "烟花", "个", 0, 10000, true, false, false},
    {51, 1, "世界之吻", "个", 0, 3000, true, false, false},
    {52, 1, "流星雨", "场", 0, 20000, true, false, false},
};

// One seal kind as SeedCatalogues writes it: Number, the name in GBK, Price and Minutes.
struct TDemoSeal {
    int32_t Number;
    const char* Name;
    int32_t Price;
    int32_t Minutes;
};

// Each seal has an id (the last three digits) of its own: the client finds a seal's pictures by
// its id alone. The program folder's Seal/seal.ini (tools/art/seals.txt) lists the same seals.
const TDemoSeal Seals[] = {
    {1101, "优秀", 500, 50},
    {1102, "帅哥", 500, 50},
    {1103, "美女", 500, 50},
    {2104, "真棒", 800, 60},
    {3105, "猪头", 1000, 30},
    {3106, "臭鸡蛋", 1000, 30},
    {4107, "贵族", 5000, 120},
    {5108, "专家认证", 10000, 1440},
};

// Builds the stored record of a demo room: it starts zeroed, every room gets member 10001 as owner
// and the same fixed settings, and only the name is converted to GBK, while the password is
// assigned as the table's bytes.
TRoomRecord MakeRoom(const TDemoRoom& d)
{
    TRoomRecord r{};
    r.RoomId = d.Id;
    r.RoomName.Assign(Utf8ToGbk(d.Name));
    r.OwnerId = 10001;
    std::string password = d.Password;
    // Room 1003 with password 1234 gets HasPassword 1; rooms 1001 and 1002 get 0.
    r.HasPassword = password.empty() ? 0 : 1;
    r.Password.Assign(password);
    r.GiftDisplayInterval = 1000;
    r.AllowDice = 1;
    r.FreePublicMic = 1;
    r.FreePrivateMic = 1;
    r.RoomClosed = 0;
    r.ColorWords = 1;
    r.AllowPublicChat = 1;
    r.AllowPrivateChat = 1;
    r.AllowTempNotices = 1;
    r.ShowEntrances = 1;
    return r;
}

}  // namespace

// Returns a view of the static Gifts array itself, so the span stays valid for the whole program
// and lists the gifts in table order.
std::span<const TDemoGift> DemoGifts()
{
    return Gifts;
}

bool SeedDemoData(TDevStore& store)
{
    // Every write below joins this transaction; returning false at the first failed write rolls
    // back all the earlier ones.
    return store.InTransaction([&store] {
        for (const TDemoCategory& c : Categories)
            if (!store.PutCategory({c.Id, Utf8ToGbk(c.Name), c.Kind, c.Picture, static_cast<int32_t>(c.Id)}))
                return false;
        for (const TDemoMember& d : Members) {
            TMember m;
            m.Id = d.Id;
            // Login names are demo plus the number, e.g. demo10001 for member 10001.
            m.LoginName = "demo" + std::to_string(d.Id);
            m.Nickname = Utf8ToGbk(d.Nickname);
            m.Face = d.Face;
            m.SiteRole = d.SiteRole;
            m.VipLevel = d.VipLevel;
            m.WeekStar = d.WeekStar;
            m.Coins = d.Coins;
            m.Points = d.Points;
            m.BankCoins = d.BankCoins;
            // CreateMember returns the new id, or 0 when the id or login name is taken; anything
            // but the table's own id counts as failure, so a store that already holds member 10001
            // aborts the whole seed.
            if (store.CreateMember(m, PasswordDigest("pass" + std::to_string(d.Id))) != d.Id)
                return false;
        }
        for (const TDemoRoom& d : DemoRooms) {
            if (!store.PutRoom({MakeRoom(d), d.Category}))
                return false;
            // Zero-initialised, so every text stays terminated and the empty texts of rooms 1002
            // and 1003 stay all zero.
            TRoomTexts texts{};
            for (int i = 0; i < RoomTextCount; ++i) {
                std::string t = Utf8ToGbk(d.Texts[i]);
                // Copies at most RoomTextSize - 1 GBK bytes and writes no terminator; the zeroed
                // buffer supplies it, and a longer text is cut at that length.
                t.copy(texts.Texts[i].Text, RoomTextSize - 1);
            }
            if (!store.PutRoomTexts(d.Id, texts))
                return false;
        }
        for (const TDemoRole& r : Roles)
            if (!store.SetRoomRole(r.Room, r.User, r.Role))
                return false;
        return true;
    });
}

bool SeedCatalogues(TDevStore& store)
{
    return store.InTransaction([&store] {
        // What the store has stays as it is; what it lacks is added.
        for (const TDemoGift& d : Gifts)
            if (!store.GetGift(d.Id) &&
                !store.PutGift({d.Id, Utf8ToGbk(d.Name), Utf8ToGbk(d.Unit), d.Kind, d.Price, d.World, d.Lucky}))
                return false;
        // Seal kinds are looked up by Number (e.g. 1101) and follow the same rule: present ones
        // are skipped.
        for (const TDemoSeal& d : Seals)
            if (!store.GetSealKind(d.Number) && !store.PutSealKind({d.Number, Utf8ToGbk(d.Name), d.Price, d.Minutes}))
                return false;
        return true;
    });
}
