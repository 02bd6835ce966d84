/*
 * Tests ProtectedString, which returns one of sixteen numbered strings from a built-in enciphered
 * table. A Protected.ini file in the program folder can replace them per number, using its own key
 * and enciphered values. Some numbers are built on a shared prefix, so replacing that prefix
 * changes them all. A replacement must decipher to clean text with the same printf conversions as
 * the built-in string. Otherwise the built-in string is kept and the refusal is logged.
 */
#include "shared/AES.h"
#include "shared/ConstUtils.h"

#include "TempProgramFolder.h"

#include <gtest/gtest.h>

namespace {

// Expected plain text of the built-in table, indexed by number; numbers 3, 5, 6, 9 and 11 carry
// the printf conversions callers fill in.
const char* const Documented[16] = {
    "http://127.0.0.1:7480/",
    "http://127.0.0.1:7480/",
    "http://127.0.0.1:7480/ht/",
    "http://127.0.0.1:7480/hall/room.html?user=%s&pwd=%s",
    "http://127.0.0.1:7480/recharge.html",
    "http://127.0.0.1:7480/regmanager.html?room=%d&user=%d",
    "http://127.0.0.1:7480/register.html?kind=%d&promotion=%d",
    "http://127.0.0.1:7480/weekstar.html",
    "http://127.0.0.1:7480/banner.html",
    "http://127.0.0.1:7480/roompage.html?room=%d",
    "http://127.0.0.1:7480/hall/list",
    "http://127.0.0.1:7480/search.html?key=%s&user=%s&pwd=%s",
    "http://127.0.0.1:7480/update/update.exe",
    "http://127.0.0.1:7480/forgot.html",
    "http://127.0.0.1:7480/ht/exchange.html",
    "http://127.0.0.1:7480/help.html",
};

class ProtectedStrings : public ::testing::Test {
protected:
    TTempProgramFolder FFolder;
};

TEST_F(ProtectedStrings, BuiltInTableDeciphersToTheDocumentedAddresses)
{
    for (int n = 0; n < 16; ++n)
        EXPECT_EQ(ProtectedString(n), Documented[n]) << n;
    // Numbers outside 0 to 15, INT32_MIN included, give an empty string.
    for (int n : {-1, 16, 100, INT32_MIN})
        EXPECT_EQ(ProtectedString(n), "") << n;
}

TEST_F(ProtectedStrings, SettingsFileReplacesKeyAndValues)
{
    const std::string key = "another key of thirty letters!";
    // The file, section and key names use odd case, showing that all three are found without
    // regard to case.
    const std::string ini = "[protected]\nKEY=" + key + "\nValue1=" + EncipherText("https://chat.example/", key, 2) +
                            "\nvalue4=" + EncipherText("pay/index.php", key, 2) +
                            "\nValue9=" + EncipherText("room/%d/page", key, 2) + "\n";
    FFolder.Write("protected.INI", ini);

    EXPECT_EQ(ProtectedString(1), "https://chat.example/");
    // Prefix 1 changed: every number built on it follows.
    EXPECT_EQ(ProtectedString(3), "https://chat.example/hall/room.html?user=%s&pwd=%s");
    EXPECT_EQ(ProtectedString(9), "https://chat.example/room/%d/page");
    // Value4 replaces only the part after its prefix, and that prefix was not replaced, so the
    // built-in start remains.
    EXPECT_EQ(ProtectedString(4), "http://127.0.0.1:7480/pay/index.php");
    // Numbers the file does not name keep their built-in strings.
    EXPECT_EQ(ProtectedString(0), Documented[0]);
    EXPECT_EQ(ProtectedString(14), Documented[14]);
}

TEST_F(ProtectedStrings, UnfittingSettingsFallBackToTheBuiltInValue)
{
    const std::string key = "k";
    // Each case is written as the only value in a fresh file and must yield the built-in string.
    // The refused values are a changed kind or count of conversions, a %n, a lone trailing %, a
    // value enciphered with another key, values that are not enciphered text, and a control byte.
    struct TCase {
        int number;
        std::string value;
    } const cases[] = {
        // Another number or kind of conversions than the callers pass.
        {9, EncipherText("room.html?room=%s", key, 2)},
        {9, EncipherText("room.html?room=%d&x=%d", key, 2)},
        {5, EncipherText("reg.html?a=%d&b=%n", key, 2)},
        {0, EncipherText("http://x/%s", key, 2)},
        {4, EncipherText("pay.html%", key, 2)},
        // Enciphered with a different key than the file names: garbage, not an address.
        {8, EncipherText("banner2.html", "wrong key", 2)},
        // Not a stored value at all.
        {13, "0B000000000000005F1A"},
        {15, "not hex"},
        {7, EncipherText("line\x01break", key, 2)},
    };
    for (const auto& c : cases) {
        FFolder.Write("Protected.ini",
                      "[Protected]\nKey=" + key + "\nValue" + std::to_string(c.number) + "=" + c.value + "\n");
        EXPECT_EQ(ProtectedString(c.number), Documented[c.number]) << c.number << ' ' << c.value;
    }
    // The refusals are logged, without the values.
    const QStringList logs = QDir(FFolder.Path("Log")).entryList(QDir::Files);
    // All refusals go into one log file under Log in the program folder; only the Value9 message
    // is checked by its wording.
    ASSERT_EQ(logs.size(), 1);
    const std::string log = FFolder.Read("Log/" + logs.front());
    EXPECT_NE(log.find("Protected.ini: Value9 ignored"), std::string::npos) << log;
}

TEST_F(ProtectedStrings, DoubledPercentIsLiteralText)
{
    FFolder.Write("Protected.ini", "[Protected]\nValue9=" + EncipherText("page%%20x.html?room=%d", "Vq3#kP9!mZr7&Lx2@Wt5*Hb8$Nd4+Y", 2) + "\n");
    // %% is literal text, not a conversion, so the value keeps the single %d the callers expect
    // and is accepted with %% left as it is.
    EXPECT_EQ(ProtectedString(9), "http://127.0.0.1:7480/page%%20x.html?room=%d");
}

} // namespace
