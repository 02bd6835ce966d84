/*
 * Tests TDevStore against a real SQLite file in a fresh temporary directory per test. Coverage
 * spans members and login checks, balances, room records and texts, black lists, seals,
 * favourites, room roles, and the catalogue and demo seeding. The fixture opens the store in
 * SetUp, and Reopen closes and reopens the same directory, so values read afterwards must come
 * from the file. Some tests open the file through a separately named QSqlDatabase connection, to
 * set the schema version or to inspect stored hashes. The concurrency test closes the fixture's
 * store and has four threads each open their own TDevStore on the same file.
 */
#include "server/DemoData.h"
#include "server/DevStore.h"
#include "server/PasswordHash.h"
#include "shared/GbkText.h"
#include "tests/server/QtTestApp.h"

#include <QDir>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QVariant>

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

namespace {

// Fast hashes: the tests create many members.
constexpr TDevStoreOptions FastHash{1000};

class DevStoreTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // QTemporaryDir can fail to create its directory, and nothing in a test can run without
        // it.
        ASSERT_TRUE(FDir.isValid());
        ASSERT_TRUE(FStore.Open(FDir.path())) << FStore.LastError().toStdString();
    }
    // Creates a member with nickname "m" plus the id and the digest of "secret". It returns
    // CreateMember's id, which tests compare with the id asked for.
    uint32_t AddMember(uint32_t id, int32_t coins, int32_t points = 0, int32_t bank = 0)
    {
        TMember m;
        m.Id = id;
        m.Nickname = "m" + std::to_string(id);
        m.Coins = coins;
        m.Points = points;
        m.BankCoins = bank;
        return FStore.CreateMember(m, PasswordDigest("secret"));
    }
    void Reopen()
    {
        FStore.Close();
        ASSERT_TRUE(FStore.Open(FDir.path()));
    }

    // FDir is declared before FStore, so the store is destroyed before the directory it uses is
    // removed.
    QTemporaryDir FDir;
    TDevStore FStore{FastHash};
};

// Starts from an all-zero record and sets flags, password and reserved bytes to patterns. The
// byte-for-byte memcmp after a restart thus also checks fields the server never reads, and the
// quoted name checks that text survives storage.
TRoomRecord SampleRoom(uint32_t id)
{
    TRoomRecord r{};
    r.RoomId = id;
    r.RoomName.Assign("room \"one\"");
    r.OwnerId = 10001;
    r.OwnerId3 = 10003;
    r.HasPassword = 1;
    r.Password.Assign("1234");
    r.GiftDisplayInterval = 2500;
    r.AllowDice = 1;
    r.ColorWords = 1;
    r.ShowEntrances = 1;
    // Bytes the server does not interpret must come back as they went in.
    for (int i = 0; i < 6; ++i) {
        r.Reserved110[i] = static_cast<uint8_t>(0xA0 + i);
        r.Reserved130[i] = static_cast<uint8_t>(0xB0 + i);
    }
    r.Reserved120 = 0x7F;
    return r;
}

TEST_F(DevStoreTest, RestartKeepsMembersBalancesRoomsAndTexts)
{
    EXPECT_TRUE(FStore.IsNew());
    ASSERT_EQ(AddMember(10001, 500, 20, 7), 10001u);
    // Deltas and balances are ordered coins, points, bank: 500, 20, 7 plus -100, 5, 100 gives 400,
    // 25, 107, which must survive the Reopen.
    ASSERT_TRUE(FStore.AdjustBalances(10001, {-100, 5, 100}).Ok());

    const TRoomRecord room = SampleRoom(1001);
    ASSERT_TRUE(FStore.PutRoom({room, 3}));
    TRoomTexts texts{};
    // The texts carry a style marker and quotes, and the memcmp below compares the whole
    // structure, zero tail included.
    std::strcpy(texts.Texts[0].Text, "welcome{style}font:bold 10pt x;color:#ff0000");
    std::strcpy(texts.Texts[3].Text, "<b>notice</b> with 'quotes'");
    ASSERT_TRUE(FStore.PutRoomTexts(1001, texts));

    Reopen();
    EXPECT_FALSE(FStore.IsNew());
    std::optional<TBalances> b = FStore.GetBalances(10001);
    ASSERT_TRUE(b);
    EXPECT_EQ(*b, (TBalances{400, 25, 107}));

    std::optional<TRoomEntry> got = FStore.GetRoom(1001);
    ASSERT_TRUE(got);
    EXPECT_EQ(got->CategoryId, 3u);
    EXPECT_EQ(std::memcmp(&got->Record, &room, sizeof room), 0) << "room record bytes changed";

    std::optional<TRoomTexts> gotTexts = FStore.GetRoomTexts(1001);
    ASSERT_TRUE(gotTexts);
    EXPECT_EQ(std::memcmp(&*gotTexts, &texts, sizeof texts), 0);
}

TEST_F(DevStoreTest, OpenRefusesAnUnknownSchemaVersion)
{
    FStore.Close();
    {
        // A connection name of its own keeps this raw handle apart from the store's. The inner
        // scope destroys db before removeDatabase, which Qt expects.
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "raw-version");
        db.setDatabaseName(QDir(FDir.path()).filePath(TDevStore::FileName));
        ASSERT_TRUE(db.open());
        // Open must refuse schema version 99 and name that version in its error.
        QSqlQuery(db).exec("PRAGMA user_version = 99");
        db.close();
    }
    QSqlDatabase::removeDatabase("raw-version");
    QString error;
    EXPECT_FALSE(FStore.Open(FDir.path(), &error));
    EXPECT_TRUE(error.contains("99")) << error.toStdString();
}

TEST_F(DevStoreTest, BalanceChangesAreCheckedAndAllOrNothing)
{
    // Member 10002 starts 647 points below the 32-bit maximum of 2147483647; the gift cases below
    // use this.
    ASSERT_EQ(AddMember(10001, 100, 50, 0), 10001u);
    ASSERT_EQ(AddMember(10002, 0, 2147483000, 0), 10002u);

    struct TCase {
        const char* What;
        TBalanceDelta Delta;
        TAdjustStatus Status;
        TBalances After;
    };
    // Cases run in order on one member, each starting from the previous row's After. For example,
    // {0, -10, -1} fails on the bank alone (0 - 1), and the 10 points are not taken either. 60 +
    // 2147483647 passes the 32-bit maximum and is refused as Overflow. INT64_MIN / 2 must be
    // refused as Insufficient rather than wrap to a positive sum.
    const TCase cases[] = {
        {"spend all coins", {-100, 0, 0}, TAdjustStatus::Ok, {0, 50, 0}},
        {"one coin too many", {-1, 0, 0}, TAdjustStatus::Insufficient, {0, 50, 0}},
        {"points ok but bank short: nothing moves", {0, -10, -1}, TAdjustStatus::Insufficient, {0, 50, 0}},
        {"deposit back", {60, 0, 40}, TAdjustStatus::Ok, {60, 50, 40}},
        {"above the 32-bit field", {2147483647, 0, 0}, TAdjustStatus::Overflow, {60, 50, 40}},
        {"a huge negative cannot wrap", {INT64_MIN / 2, 0, 0}, TAdjustStatus::Insufficient, {60, 50, 40}},
    };
    for (const TCase& c : cases) {
        TAdjustResult r = FStore.AdjustBalances(10001, c.Delta);
        EXPECT_EQ(r.Status, c.Status) << c.What;
        // Even a refused change reports the member's balances, unchanged.
        EXPECT_EQ(r.Balances, c.After) << c.What;
        EXPECT_EQ(*FStore.GetBalances(10001), c.After) << c.What;
    }
    EXPECT_EQ(FStore.AdjustBalances(99999, {1, 0, 0}).Status, TAdjustStatus::UnknownMember);

    // A gift: coins leave 10001, points reach 10002; when the receiver cannot
    // take them the sender keeps the coins.
    TAdjustResult gift = FStore.Transfer(10001, {-10, 0, 0}, 10002, {0, 700, 0});
    // 2147483000 + 700 = 2147483700 passes the 32-bit maximum, so the whole transfer fails and
    // 10001 keeps 60 coins.
    EXPECT_EQ(gift.Status, TAdjustStatus::Overflow);
    EXPECT_EQ(FStore.GetBalances(10001)->Coins, 60);
    // An unknown receiver also leaves the sender untouched.
    gift = FStore.Transfer(10001, {-10, 0, 0}, 99999, {0, 1, 0});
    EXPECT_EQ(gift.Status, TAdjustStatus::UnknownMember);
    EXPECT_EQ(FStore.GetBalances(10001)->Coins, 60);
    gift = FStore.Transfer(10001, {-10, 0, 0}, 10002, {0, 8, 0});
    ASSERT_TRUE(gift.Ok());
    EXPECT_EQ(gift.Balances.Coins, 50);
    // With 8 points the receiver reaches 2147483008, and the sender drops from 60 to 50 coins.
    EXPECT_EQ(gift.OtherBalances.Points, 2147483008);
}

TEST_F(DevStoreTest, ConcurrentAdjustmentsNeverGoNegativeAndLoseNothing)
{
    ASSERT_EQ(AddMember(10001, 1000), 10001u);
    ASSERT_EQ(AddMember(10002, 1000), 10002u);
    // The fixture's store is closed, so only the four worker connections use the file while they
    // run.
    FStore.Close();

    // Four connections hammer the same two members: spenders take more than
    // there is, and transfers move coins back and forth.
    constexpr int Rounds = 60;
    // Counts coins spent successfully. Transfers only move coins between the two members, so both
    // balances plus spent must always sum to 2000.
    std::atomic<int64_t> spent{0};
    std::atomic<bool> sawNegative{false};
    std::atomic<int> errors{0};
    auto worker = [&](int kind) {
        TDevStore store(FastHash);
        if (!store.Open(FDir.path())) {
            ++errors;
            return;
        }
        for (int i = 0; i < Rounds; ++i) {
            TAdjustResult r;
            // Kinds 0 and 1 spend 37 at a time from 10001 and 10002. Together they ask for 2 * 60
            // * 37 = 4440 coins against 2000, so many spends must be refused.
            if (kind < 2) {
                r = store.AdjustBalances(10001 + kind, {-37, 0, 0});
                if (r.Ok())
                    spent += 37;
            } else {
                // Kind 2 moves 25 coins from 10001 to 10002, and kind 3 moves them back.
                uint32_t from = kind == 2 ? 10001 : 10002;
                uint32_t to = kind == 2 ? 10002 : 10001;
                r = store.Transfer(from, {-25, 0, 0}, to, {25, 0, 0});
            }
            // Only StoreError counts as a failure; a refused spend with Insufficient is expected.
            if (r.Status == TAdjustStatus::StoreError)
                ++errors;
            if (r.Balances.Coins < 0 || r.OtherBalances.Coins < 0)
                sawNegative = true;
        }
    };
    std::vector<std::thread> threads;
    for (int kind = 0; kind < 4; ++kind)
        threads.emplace_back(worker, kind);
    for (std::thread& t : threads)
        t.join();

    // The store is reopened only after every thread has joined, so the final balances include
    // every committed change.
    ASSERT_TRUE(FStore.Open(FDir.path()));
    EXPECT_EQ(errors.load(), 0);
    EXPECT_FALSE(sawNegative.load());
    const int64_t left = FStore.GetBalances(10001)->Coins + FStore.GetBalances(10002)->Coins;
    EXPECT_GE(FStore.GetBalances(10001)->Coins, 0);
    EXPECT_GE(FStore.GetBalances(10002)->Coins, 0);
    EXPECT_EQ(left + spent.load(), 2000) << "coins appeared or vanished";
    EXPECT_GT(spent.load(), 0);
}

TEST_F(DevStoreTest, QuotesAndSqlInTextsAreStoredAsData)
{
    // This text holds quotes, a comment marker and a statement, and it must be stored and read
    // back verbatim.
    const std::string hostile = "O'Brien\"); DROP TABLE accounts; --";
    TMember m;
    m.Nickname = hostile;
    m.LoginName = "it's";
    const uint32_t id = FStore.CreateMember(m, PasswordDigest("x"));
    ASSERT_NE(id, 0u);
    std::optional<TMember> got = FStore.GetMember(id);
    ASSERT_TRUE(got);
    EXPECT_EQ(got->Nickname, hostile);
    // The quote-and-OR string below matches no login.
    ASSERT_TRUE(FStore.GetMemberByLogin("IT'S")) << "login names compare without case";
    EXPECT_FALSE(FStore.GetMemberByLogin("' OR '1'='1"));

    TRoomRecord r = SampleRoom(1002);
    r.RoomName.Assign("'; DELETE FROM rooms; --");
    ASSERT_TRUE(FStore.PutRoom({r, 1}));
    ASSERT_TRUE(FStore.AddAddressToBlackList(1002, "1.2.3.4' OR '1'='1", 1));
    EXPECT_FALSE(FStore.IsBlackListed(1002, 5, "9.9.9.9"));
    EXPECT_EQ(FStore.GetRoom(1002)->Record.RoomName.View(), "'; DELETE FROM rooms; --");
    EXPECT_EQ(FStore.Rooms().size(), 1u);
}

TEST_F(DevStoreTest, PasswordIsCheckedAgainstASaltedHashOfTheDigest)
{
    const std::string digest = PasswordDigest("pass10001");
    EXPECT_EQ(digest, "120b506e73fa9b09021f83919c1dc6ec");  // md5("pass10001")
    TMember a;
    a.Id = 10001;
    a.LoginName = "alice";
    TMember b;
    b.Id = 10002;
    ASSERT_EQ(FStore.CreateMember(a, digest), 10001u);
    ASSERT_EQ(FStore.CreateMember(b, digest), 10002u);

    EXPECT_TRUE(FStore.VerifyLogin(10001, digest));
    // VerifyLoginByName finds the login "alice" from "Alice".
    EXPECT_TRUE(FStore.VerifyLoginByName("Alice", digest));
    // The digest is compared exactly. Another password, an empty digest, the uppercase form of the
    // right one, an unknown id and an unknown name all fail.
    EXPECT_FALSE(FStore.VerifyLogin(10001, PasswordDigest("pass10002")));
    EXPECT_FALSE(FStore.VerifyLogin(10001, ""));
    EXPECT_FALSE(FStore.VerifyLogin(10001, "120B506E73FA9B09021F83919C1DC6EC"));
    EXPECT_FALSE(FStore.VerifyLogin(10003, digest));
    EXPECT_FALSE(FStore.VerifyLoginByName("bob", digest));

    // After SetPasswordDigest, only the new digest logs in.
    ASSERT_TRUE(FStore.SetPasswordDigest(10001, PasswordDigest("new")));
    EXPECT_FALSE(FStore.VerifyLogin(10001, digest));
    EXPECT_TRUE(FStore.VerifyLogin(10001, PasswordDigest("new")));

    // Neither the digest nor the password is in the file, and equal digests
    // hash differently.
    FStore.Close();
    // Both members share one digest, so differing salts and hashes in the raw rows show that each
    // member is salted separately.
    QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "raw-hash");
    db.setDatabaseName(QDir(FDir.path()).filePath(TDevStore::FileName));
    ASSERT_TRUE(db.open());
    {
        QSqlQuery q(db);
        ASSERT_TRUE(q.exec("SELECT pass_salt, pass_hash FROM accounts ORDER BY id"));
        std::vector<QByteArray> salts, hashes;
        while (q.next()) {
            salts.push_back(q.value(0).toByteArray());
            hashes.push_back(q.value(1).toByteArray());
        }
        ASSERT_EQ(hashes.size(), 2u);
        EXPECT_NE(salts[0], salts[1]);
        EXPECT_NE(hashes[0], hashes[1]);
    }
    db.close();
    QFile file(QDir(FDir.path()).filePath(TDevStore::FileName));
    // Recent writes may still sit in SQLite's "-wal" file beside the database, so both files are
    // searched for the digest text and the password.
    QFile wal(QDir(FDir.path()).filePath(QString(TDevStore::FileName) + "-wal"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QByteArray raw = file.readAll();
    if (wal.open(QIODevice::ReadOnly))
        raw += wal.readAll();
    EXPECT_FALSE(raw.contains(QByteArray::fromStdString(digest)));
    EXPECT_FALSE(raw.contains("pass10001"));
    // The handle is released before removeDatabase, so no connection is removed while still in
    // use.
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase("raw-hash");
}

TEST_F(DevStoreTest, BlackListsArePerRoomByMemberAndByAddress)
{
    ASSERT_TRUE(FStore.AddToBlackList(1001, 10005, 10001));
    ASSERT_TRUE(FStore.AddAddressToBlackList(1001, "10.0.0.9", 10001));
    struct TCase {
        uint32_t Room;
        uint32_t User;
        const char* Address;
        bool Listed;
    };
    const TCase cases[] = {
        {1001, 10005, "127.0.0.1", true},
        {1001, 10006, "10.0.0.9", true},
        {1001, 10006, "10.0.0.90", false},
        {1002, 10005, "10.0.0.9", false},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(FStore.IsBlackListed(c.Room, c.User, c.Address), c.Listed) << c.Room << " " << c.User << " " << c.Address;
    // BlackList returns member ids only; the address entry is not in it.
    EXPECT_EQ(FStore.BlackList(1001), std::vector<uint32_t>{10005});

    ASSERT_TRUE(FStore.RemoveFromBlackList(1001, 10005));
    ASSERT_TRUE(FStore.RemoveAddressFromBlackList(1001, "10.0.0.9"));
    EXPECT_FALSE(FStore.IsBlackListed(1001, 10005, "10.0.0.9"));
}

TEST_F(DevStoreTest, SealsExpireAndFavouritesAndRolesPersist)
{
    ASSERT_EQ(AddMember(10001, 0), 10001u);
    ASSERT_EQ(AddMember(10002, 0), 10002u);
    // The first value is the member SealOf looks up, the second the seal, the last the time it
    // ends. So the check at 999 finds seal 1101 and the one at 1000 finds none.
    ASSERT_TRUE(FStore.PutSeal({10001, 1101, 10002, 1000}));
    ASSERT_TRUE(FStore.PutSeal({10002, 3102, 10001, 5000}));
    ASSERT_TRUE(FStore.PutSeal({10002, 3103, 10001, 6000}));  // replaces the first one
    EXPECT_EQ(FStore.SealOf(10001, 999)->Seal, 1101);
    EXPECT_FALSE(FStore.SealOf(10001, 1000)) << "a seal ends at its expiry time";
    EXPECT_EQ(FStore.SealOf(10002, 1000)->Seal, 3103);
    // ExpireSeals(1000) returns the members whose seals ended by 1000 and drops them, so a second
    // call finds nothing. 10002's seal lasts until 6000.
    EXPECT_EQ(FStore.ExpireSeals(1000), std::vector<uint32_t>{10001});
    EXPECT_TRUE(FStore.ExpireSeals(1000).empty());
    ASSERT_TRUE(FStore.ClearSeal(10002));
    EXPECT_FALSE(FStore.SealOf(10002, 0));

    EXPECT_TRUE(FStore.AddFavourite(10001, 1001));
    // Adding the same favourite twice returns false.
    EXPECT_FALSE(FStore.AddFavourite(10001, 1001));
    EXPECT_TRUE(FStore.AddFavourite(10001, 1003));

    ASSERT_TRUE(FStore.SetRoomRole(1001, 10002, 29));
    Reopen();
    EXPECT_EQ(FStore.Favourites(10001), (std::vector<uint32_t>{1001, 1003}));
    EXPECT_EQ(FStore.RoomRole(1001, 10002), 29);
    EXPECT_EQ(FStore.EffectiveRole(1001, 10002), 29);
    // The room role exists only in 1001. Elsewhere EffectiveRole falls back to the member's site
    // role, and an unknown member gets 0.
    EXPECT_EQ(FStore.EffectiveRole(1002, 10002), 1) << "the site role outside the room";
    EXPECT_EQ(FStore.EffectiveRole(1001, 99999), 0);
    ASSERT_TRUE(FStore.ClearRoomRole(1001, 10002));
    EXPECT_FALSE(FStore.RoomRole(1001, 10002));
}

TEST_F(DevStoreTest, UnterminatedRoomTextKeepsRoomForItsZero)
{
    ASSERT_TRUE(FStore.PutRoom({SampleRoom(1001), 1}));
    TRoomTexts texts{};
    // RoomTextSize bytes of 'x' leave no room for a zero, so the text read back has RoomTextSize -
    // 1 characters.
    std::memset(texts.Texts[1].Text, 'x', RoomTextSize);  // no terminating zero
    ASSERT_TRUE(FStore.PutRoomTexts(1001, texts));
    std::optional<TRoomTexts> got = FStore.GetRoomTexts(1001);
    ASSERT_TRUE(got);
    EXPECT_EQ(got->Texts[1].View().size(), RoomTextSize - 1);
    EXPECT_FALSE(FStore.PutRoomTexts(4242, texts)) << "texts of a room that does not exist";
    EXPECT_FALSE(FStore.GetRoomTexts(4242));
}

TEST_F(DevStoreTest, CataloguesAddWhatAnOlderDatabaseLacksAndKeepTheRest)
{
    // An older database: one gift with a price of its own, no seals.
    ASSERT_TRUE(FStore.PutGift({1, "rose", "u", 0, 77, false, false}));
    // SeedCatalogues adds the missing gifts and the seal kinds but leaves gift 1's price at 77.
    ASSERT_TRUE(SeedCatalogues(FStore));
    EXPECT_EQ(FStore.Gifts().size(), DemoGifts().size());
    EXPECT_EQ(FStore.GetGift(1)->Price, 77);
    ASSERT_TRUE(FStore.GetGift(38));
    EXPECT_EQ(FStore.GetGift(38)->Kind, 7);
    EXPECT_FALSE(FStore.SealKinds().empty());
    // Seeding again changes nothing.
    ASSERT_TRUE(SeedCatalogues(FStore));
    EXPECT_EQ(FStore.Gifts().size(), DemoGifts().size());
}

TEST_F(DevStoreTest, DemoDataSeedsMembersRoomsAndRoles)
{
    ASSERT_TRUE(SeedDemoData(FStore));
    // Each demo member 10001..10010 logs in with "pass" followed by its number.
    for (uint32_t id = 10001; id <= 10010; ++id) {
        std::string password = "pass" + std::to_string(id);
        EXPECT_TRUE(FStore.VerifyLogin(id, PasswordDigest(password))) << id;
    }
    EXPECT_FALSE(FStore.VerifyLogin(10001, PasswordDigest("pass10002")));

    struct TCase {
        uint32_t Id;
        int Role;
        int Vip;
    };
    // Expected site role and VIP level per member; 10010 has role 255.
    const TCase members[] = {{10002, 1, 1030}, {10003, 1, 2012}, {10005, 1, 100}, {10010, 255, 1080}};
    for (const TCase& c : members) {
        std::optional<TMember> m = FStore.GetMember(c.Id);
        ASSERT_TRUE(m) << c.Id;
        EXPECT_EQ(m->SiteRole, c.Role) << c.Id;
        EXPECT_EQ(m->VipLevel, c.Vip) << c.Id;
        EXPECT_GT(m->Coins, 0) << c.Id;
    }
    EXPECT_EQ(FStore.RoomRole(1001, 10001), 50);
    EXPECT_EQ(FStore.RoomRole(1001, 10004), 29);
    // The nickname is stored as GBK bytes, so it is compared with the converted text.
    EXPECT_EQ(FStore.GetMember(10001)->Nickname, Utf8ToGbk("欢乐室主"));

    std::optional<TRoomEntry> locked = FStore.GetRoom(1003);
    ASSERT_TRUE(locked);
    EXPECT_EQ(locked->Record.HasPassword, 1);
    EXPECT_EQ(locked->Record.Password.View(), "1234");
    EXPECT_EQ(FStore.GetRoom(1001)->Record.HasPassword, 0);
    EXPECT_EQ(FStore.Categories().size(), 2u);
    EXPECT_EQ(FStore.RoomsInCategory(2).size(), 2u);
    EXPECT_NE(FStore.GetRoomTexts(1001)->Texts[0].View().find("{style}"), std::string_view::npos);
    EXPECT_FALSE(FStore.GetRoomTexts(1001)->Texts[1].View().empty());
    // A default TMember gets the next number after the demo members, 10011.
    EXPECT_EQ(FStore.CreateMember(TMember{}, PasswordDigest("x")), 10011u) << "new members follow the demo numbers";
}

}  // namespace
