// The shell's local files, the remembered password, the resource library and
// its picture strips, the program context and the account lock.
#include "tests/client/app/ShellTestSupport.h"

#include <QFileInfo>

#include "client/hall/AccountLock.h"
#include "client/context/GiftLoader.h"
#include "client/gui/ImageList.h"
#include "client/context/LocalFiles.h"
#include "client/context/LoginSettings.h"
#include "client/context/Quenry.h"
#include "client/context/ResDll.h"
#include "shared/GbkText.h"
#include "shared/IniFile.h"

namespace {

// ---------------------------------------------------------------- login server list

TEST(LoginServerFile, ListsResolvedServersWithPortAndDefaults)
{
    TTempProgramFolder folder;
    struct TCase {
        const char* Text;
        std::vector<std::string> Servers;
        uint16_t Port;
    } cases[] = {
        {"", {}, 7400},
        {"[server]\r\nServerCount=0\r\nServer1=127.0.0.1\r\n", {}, 7400},
        {"[server]\r\nServer1=127.0.0.1\r\n", {}, 7400},
        {"[SERVER]\r\nservercount=2\r\nserverport=9000\r\nSERVER1=127.0.0.1\r\nServer2=localhost\r\n",
         {"127.0.0.1", "127.0.0.1"}, 9000},
        {"[server]\r\nServerCount=3\r\nServer1=no-such-host.invalid\r\nServer3=127.0.0.9\r\n", {"127.0.0.9"}, 7400},
    };
    for (const TCase& c : cases) {
        // The same file is rewritten for each case, so no case sees the previous one's servers.
        folder.Write(QStringLiteral("Dat/vio.gif"), c.Text);
        const TLoginServerList list = ReadLoginServerFile();
        EXPECT_FALSE(list.Damaged) << c.Text;
        EXPECT_EQ(list.Servers, c.Servers) << c.Text;
        EXPECT_EQ(list.Port, c.Port) << c.Text;
    }
    // The promotion id comes from the [Other] section of the same file.
    folder.Write(QStringLiteral("Dat/vio.gif"), "[Other]\r\nPromotionID=77\r\n");
    EXPECT_EQ(ReadPromotionId(), 77);
}

TEST(LoginServerFile, BinaryContentIsReportedDamaged)
{
    TTempProgramFolder folder;
    // The explicit 32-byte length keeps the zero bytes inside the string, where a plain C-string
    // constructor would stop; the file is found under a lower-case folder name too.
    folder.Write(QStringLiteral("dat/vio.gif"), std::string("GIF89a\0\0\x01[server]\r\nServerCount=1\r\n", 32));
    const TLoginServerList list = ReadLoginServerFile();
    EXPECT_TRUE(list.Damaged);
    // A damaged file gives no servers even though it contains a server section.
    EXPECT_TRUE(list.Servers.empty());
}

TEST(LocalFiles, LastAccountAndDeveloperRoom)
{
    TTempProgramFolder folder;
    // Without the file the last account is an empty text.
    EXPECT_EQ(ReadLastAccount(), QString());
    WriteLastAccount(QStringLiteral("10001"));
    EXPECT_EQ(ReadLastAccount(), QStringLiteral("10001"));

    EXPECT_FALSE(ReadDebugRoom().Present);
    folder.Write(QStringLiteral("LOGINROOMIP.INI"), "[Room]\r\n");
    const TDebugRoom room = ReadDebugRoom();
    EXPECT_TRUE(room.Present);
    EXPECT_EQ(room.Ip, "127.0.0.1");
    EXPECT_EQ(room.RoomId, "1002");
}

TEST(LocalFiles, AccountTextsThatCannotNameAFolder)
{
    // Empty text, "." and "..", either kind of slash and a tab are rejected; other runs of dots
    // and spaces are allowed, as "a.b", "..." and "my name" show.
    for (const char* bad : {"", ".", "..", "a/b", "..\\x", "tab\there"})
        EXPECT_FALSE(IsSafeAccountFolderName(QString::fromLatin1(bad))) << bad;
    for (const char* good : {"10001", "a.b", "...", "my name", "user_1-2"})
        EXPECT_TRUE(IsSafeAccountFolderName(QString::fromLatin1(good))) << good;
}

// ---------------------------------------------------------------- remembered passwords

class LoginSettingsTest : public ::testing::Test {
protected:
    // NoVault keeps passwords in the config file; Vault keeps them in memory keyed by account.
    TTempProgramFolder Folder;
    TNoVault NoVault;
    TMemoryVault Vault;

    // Reads the raw file, so tests can search it for the plain password.
    std::string Config(const QString& account) { return Folder.Read(QStringLiteral("Users/") + account + "/Config.dat"); }
};

TEST_F(LoginSettingsTest, FileFormRoundTripIsOwnerOnlyAndTrimmed)
{
    TLoginSettings settings(NoVault, "zqv");
    // The arguments are the account, whether it is a visitor, whether to remember and the
    // password; Save returns the config path.
    const QString config = settings.Save(QStringLiteral("10001"), false, true, QStringLiteral("  pass word "));
    ASSERT_FALSE(config.isEmpty());
    TIniFile ini(config);
    EXPECT_EQ(ini.ReadString("user", "isp", ""), "1");
    const std::string stored = ini.ReadString("user", "path", "");
    // 8-byte length, then one AES block, as upper-case hexadecimal.
    EXPECT_EQ(stored.size(), 2u * (8 + 16));
    // The length is little-endian: "  pass word " has 12 characters, 0x0C, so the first byte reads
    // 0C and the other seven 00.
    EXPECT_EQ(stored.substr(0, 16), "0C00000000000000");
    // Neither group nor others may read the file.
    EXPECT_EQ(QFileInfo(config).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther), 0);
    // A default room font is written along with the account.
    EXPECT_EQ(ini.ReadString("font", "roomfont", ""), Utf8ToGbk("宋体,9,0,0,0,0"));

    const auto account = settings.LoadAccount(QStringLiteral("10001"));
    EXPECT_TRUE(account.Found);
    EXPECT_TRUE(account.Remember);
    // Leading and trailing spaces go with the zero padding.
    EXPECT_EQ(account.Password, QStringLiteral("pass word"));
    EXPECT_EQ(account.Fonts.ChatFont, Utf8ToGbk("宋体,9,0,0,0,0"));

    // Another key cannot read it back.
    EXPECT_NE(TLoginSettings(NoVault, "other").LoadAccount(QStringLiteral("10001")).Password,
              QStringLiteral("pass word"));
}

TEST_F(LoginSettingsTest, KeychainHoldsThePasswordWhenThereIsOne)
{
    TLoginSettings settings(Vault, "zqv");
    const QString config = settings.Save(QStringLiteral("abc"), false, true, QStringLiteral("secret"));
    // With a vault the file holds only KeychainPathMarker, and the password goes to the vault
    // under the account name.
    EXPECT_EQ(TIniFile(config).ReadString("user", "path", ""), KeychainPathMarker);
    EXPECT_EQ(Config(QStringLiteral("abc")).find("secret"), std::string::npos);
    EXPECT_EQ(Vault.Stored[QStringLiteral("abc")], "secret");
    auto account = settings.LoadAccount(QStringLiteral("abc"));
    EXPECT_TRUE(account.Remember);
    EXPECT_EQ(account.Password, QStringLiteral("secret"));

    // Not remembering any more removes it.
    settings.Save(QStringLiteral("abc"), false, false, QStringLiteral("secret"));
    EXPECT_TRUE(Vault.Stored.empty());
    account = settings.LoadAccount(QStringLiteral("abc"));
    EXPECT_FALSE(account.Remember);
    EXPECT_TRUE(account.Password.isEmpty());
    // A keychain that lost the entry leaves the box empty and unticked.
    settings.Save(QStringLiteral("abc"), false, true, QStringLiteral("secret"));
    Vault.Stored.clear();
    // The file still carries the marker, but with no vault entry the account loads as not
    // remembered.
    EXPECT_FALSE(settings.LoadAccount(QStringLiteral("abc")).Remember);
}

TEST_F(LoginSettingsTest, EmptyPathUnticksAndVisitorsAreNotListed)
{
    // An empty path with isp=1: the account is found but no password is remembered.
    Folder.Write(QStringLiteral("Users/20001/Config.dat"), "[user]\r\nisp=1\r\npath=\r\n");
    // Upper-case section and key names still mark a guest.
    Folder.Write(QStringLiteral("Users/guest7/Config.dat"), "[USER]\r\nTYPE=guest\r\n");
    // A folder without Config.dat is not counted as an account.
    Folder.Write(QStringLiteral("Users/nofile/readme.txt"), "x");
    TLoginSettings settings(NoVault, "zqv");
    const auto account = settings.LoadAccount(QStringLiteral("20001"));
    EXPECT_TRUE(account.Found);
    EXPECT_FALSE(account.Remember);
    EXPECT_TRUE(account.Password.isEmpty());
    EXPECT_FALSE(settings.LoadAccount(QStringLiteral("unknown")).Found);
    // Only the non-guest account with a config file is listed.
    EXPECT_EQ(settings.ListAccounts(), QStringList{QStringLiteral("20001")});

    settings.Save(QStringLiteral("v1"), true, true, QStringLiteral("pw"));
    EXPECT_EQ(TIniFile(Folder.Path(QStringLiteral("Users/v1/Config.dat"))).ReadString("user", "type", ""), "guest");
    EXPECT_FALSE(settings.ListAccounts().contains(QStringLiteral("v1")));
    // Save also records the account, visitor or not, as the last one used.
    EXPECT_EQ(ReadLastAccount(), QStringLiteral("v1"));
}

TEST_F(LoginSettingsTest, UnsafeAccountTextWritesNothingOutsideUsers)
{
    TLoginSettings settings(NoVault, "zqv");
    // Both texts fail IsSafeAccountFolderName, so Save returns an empty path and writes nothing.
    EXPECT_TRUE(settings.Save(QStringLiteral(".."), false, true, QStringLiteral("pw")).isEmpty());
    EXPECT_TRUE(settings.Save(QStringLiteral("../evil"), false, true, QStringLiteral("pw")).isEmpty());
    EXPECT_FALSE(QFile::exists(Folder.Path(QStringLiteral("Config.dat"))));
    EXPECT_FALSE(QFile::exists(Folder.Path(QStringLiteral("evil"))));
    // The last-account file is not touched either.
    EXPECT_EQ(ReadLastAccount(), QString());
}

// ---------------------------------------------------------------- pictures

QImage StripOf(int w, int h)
{
    // Plain white strips, so only the size decides the cell count.
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(Qt::white);
    return img;
}

TEST(ImageStrip, CellsOnlyWhenASideIsAWholeMultiple)
{
    struct TCase {
        int W, H, Cells;
    } cases[] = {
        {64, 16, 4},  // one row of four
        {16, 48, 3},  // one column of three
        {48, 32, 6},  // three by two
        {16, 16, 0},  // exactly one cell: neither rule applies
        {40, 16, 0},  // width not a multiple, height one cell
        {40, 32, 2},  // width not a multiple: one column, two rows
        {0, 0, 0},    // missing picture
    };
    for (const TCase& c : cases) {
        TImageList list(16, 16);
        // AddStrip returns the number of cells it added and Count must match, so a strip that does
        // not fit adds nothing; 48 by 32 cuts into 3 columns of 2 rows, giving 6.
        EXPECT_EQ(list.AddStrip(StripOf(c.W, c.H)), c.Cells) << c.W << "x" << c.H;
        EXPECT_EQ(list.Count(), c.Cells);
    }
}

TEST(ImageStrip, BottomLeftPixelBecomesTransparent)
{
    QImage strip(32, 16, QImage::Format_RGB32);
    strip.fill(QColor(255, 0, 255));
    strip.setPixel(3, 3, qRgb(10, 20, 30));
    strip.setPixel(16, 15, qRgb(1, 2, 3));  // the second cell's key
    strip.setPixel(20, 4, qRgb(255, 0, 255));
    TImageList list(16, 16);
    ASSERT_EQ(list.AddStrip(strip), 2);
    // Each cell's key is its own bottom-left pixel: cell 0's is magenta from the fill, so its
    // magenta corner turns clear while (3,3) keeps its colour.
    EXPECT_EQ(qAlpha(list.Image(0).pixel(0, 0)), 0);
    EXPECT_EQ(list.Image(0).pixel(3, 3), qRgb(10, 20, 30));
    // (16,15) in the strip is cell 1's bottom-left pixel, its own key, so it turns clear.
    EXPECT_EQ(qAlpha(list.Image(1).pixel(0, 15)), 0);
    EXPECT_EQ(qAlpha(list.Image(1).pixel(4, 4)), 255);  // magenta is not the key of cell 2
}

TEST(ResourceLibrary, LoadsEveryNamedResourceFromTheBundle)
{
    // Quenry.rcc is read from the build's bin folder.
    TResDLL res(BinFolder() + QStringLiteral("Quenry.rcc"));
    ASSERT_TRUE(res.Loaded());
    struct TStrip {
        const char* Name;
        // MinCells is a lower bound, so strips with more cells still pass.
        int W, H, MinCells;
    } strips[] = {{"UserLevel", 16, 16, 47}, {"UserOrder", 16, 16, 120}, {"HallNavigation", 42, 41, 12},
                  {"MicroType", 16, 16, 5},  {"UserHead", 40, 40, 39}};
    for (const TStrip& s : strips) {
        TImageList list(s.W, s.H);
        EXPECT_TRUE(res.LoadImageStrip(list, QString::fromLatin1(s.Name), QStringLiteral("BMP"))) << s.Name;
        EXPECT_GE(list.Count(), s.MinCells) << s.Name;
    }
    QByteArray gif;
    for (const char* name : {"imageLoginBar", "icoinfos", "gifDownLoad", "gifVideoBack", "gifVideoWait"})
        EXPECT_TRUE(res.LoadGif(gif, QString::fromLatin1(name), QStringLiteral("GIF"))) << name;
    QImage picture;
    EXPECT_TRUE(res.LoadJpeg(picture, QStringLiteral("loginhint"), QStringLiteral("JPG")));
    // The login hint picture is 266 by 87.
    EXPECT_EQ(picture.size(), QSize(266, 87));
    // Wrong kind, missing name.
    EXPECT_FALSE(res.LoadJpeg(picture, QStringLiteral("imageLoginBar"), QStringLiteral("GIF")));
    EXPECT_FALSE(res.LoadBitmap(picture, QStringLiteral("nothing"), QStringLiteral("BMP")));
    // A missing name in a loaded bundle throws, while a missing bundle gives an empty result in
    // the next test.
    EXPECT_THROW(res.ResourceStream(QStringLiteral("nothing"), QStringLiteral("BMP")), std::runtime_error);
}

TEST(ResourceLibrary, MissingBundleLeavesEverythingEmpty)
{
    TResDLL res(QStringLiteral("/nonexistent/Quenry.rcc"));
    EXPECT_FALSE(res.Loaded());
    // Without a bundle, ResourceStream returns an empty optional instead of throwing.
    EXPECT_FALSE(res.ResourceStream(QStringLiteral("UserLevel"), QStringLiteral("BMP")).has_value());
    TImageList list(16, 16);
    EXPECT_FALSE(res.LoadImageStrip(list, QStringLiteral("UserLevel"), QStringLiteral("BMP")));
}

// ---------------------------------------------------------------- program context

TEST(ProgramContext, ReadsFilterSkinsAndPictures)
{
    TTempProgramFolder folder;
    // The bundle is copied so the context can load its pictures from the temporary program folder.
    QFile::copy(BinFolder() + QStringLiteral("Quenry.rcc"), folder.Path(QStringLiteral("Quenry.rcc")));
    // GBK text with mixed line ends; the blank line between bad and worst is dropped.
    folder.Write(QStringLiteral("filter.txt"), Utf8ToGbk("赌博\r\nbad\n\r\nworst"));
    folder.Write(QStringLiteral("SkinRes/Default/skin1.qss"), "QWidget { color: red; }");
    TgQuenry quenry;
    // The words stay GBK bytes, as read from the file.
    EXPECT_EQ(quenry.WordFilter, (std::vector<std::string>{Utf8ToGbk("赌博"), "bad", "worst"}));
    EXPECT_EQ(quenry.skinData1, QStringLiteral("QWidget { color: red; }"));
    // Only skin1.qss exists, so the second skin text stays empty.
    EXPECT_TRUE(quenry.skinData2.isEmpty());
    EXPECT_EQ(quenry.UserLine, 0);
    // The expected total is the sum of the UserLevel and UserOrder minimums from the resource
    // test, 47 + 120 = 167.
    EXPECT_EQ(quenry.imgLstUserOrder.Count(), 47 + 120);
    EXPECT_EQ(quenry.FaceList.Count(), 39);
    EXPECT_GE(quenry.imgLstNavigation.Count(), 12);
    // Exactly one picture, 12 by 12 with an alpha channel.
    ASSERT_EQ(quenry.pngUserList.Count(), 1);  // the managers' badge
    EXPECT_EQ(quenry.pngUserList.Image(0).size(), QSize(12, 12));
    EXPECT_TRUE(quenry.pngUserList.Image(0).hasAlphaChannel());
}

TEST(ProgramContext, MissingFilterIsLoggedAndLeavesThePicturesEmpty)
{
    TTempProgramFolder folder;
    QFile::copy(BinFolder() + QStringLiteral("Quenry.rcc"), folder.Path(QStringLiteral("Quenry.rcc")));
    // With the bundle present but no filter.txt, the picture lists stay empty too.
    TgQuenry quenry;
    EXPECT_TRUE(quenry.WordFilter.empty());
    EXPECT_EQ(quenry.imgLstUserOrder.Count(), 0);
    EXPECT_EQ(quenry.FaceList.Count(), 0);
    const QStringList logs = QDir(folder.Path(QStringLiteral("Log"))).entryList(QDir::Files);
    ASSERT_EQ(logs.size(), 1);
    // A single log file is written in Log, and it names Filter.txt.
    EXPECT_NE(folder.Read(QStringLiteral("Log/") + logs.first()).find("Filter.txt"), std::string::npos);
}

TEST(GiftLoader, ReadsTheCataloguesThatExist)
{
    TTempProgramFolder folder;
    // The folder and file are written in other letter cases than the catalogue names below, and
    // are still found.
    folder.Write(QStringLiteral("giftitem/GIFT.xml"), "<gifts/>");
    QStringList read;
    TGiftLoaderThread loader;
    loader.AddCatalogue(QStringLiteral("GiftItem/gift.xml"), [&](const QString& path) { read << path; });
    // WorldGift.xml does not exist, so its callback is never called.
    loader.AddCatalogue(QStringLiteral("GiftItem/WorldGift.xml"), [&](const QString& path) { read << path; });
    loader.start();
    // The loader runs on its own thread; wait gives it up to ten seconds.
    ASSERT_TRUE(loader.wait(10000));
    // The callback receives the path as it exists on disk, not as it was asked for.
    EXPECT_EQ(read, QStringList{folder.Path(QStringLiteral("giftitem/GIFT.xml"))});
}

// ---------------------------------------------------------------- account lock

TEST(AccountLock, OneHolderPerAccountText)
{
    QTemporaryDir dir;
    // Two locks over one folder act like two programs on one machine.
    TAccountLock first(dir.path());
    TAccountLock second(dir.path());
    EXPECT_TRUE(first.Lock(QStringLiteral("10001")));
    EXPECT_FALSE(second.Lock(QStringLiteral("10001")));
    // The number and the name of one member are different texts.
    EXPECT_TRUE(second.Lock(QStringLiteral("ann")));
    // Unlock frees the text for the other holder.
    first.Unlock();
    EXPECT_TRUE(second.Lock(QStringLiteral("10001")));
    // Separators cannot leave the folder, and distinct texts stay distinct.
    EXPECT_FALSE(TAccountLock::LockFileName(QStringLiteral("../x")).contains(QLatin1Char('/')));
    // Escaping keeps these texts apart: a space and an underscore, or a space and "=20", map to
    // different file names.
    EXPECT_NE(TAccountLock::LockFileName(QStringLiteral("a b")), TAccountLock::LockFileName(QStringLiteral("a_b")));
    EXPECT_NE(TAccountLock::LockFileName(QStringLiteral("a=20")), TAccountLock::LockFileName(QStringLiteral("a b")));
}

}  // namespace
