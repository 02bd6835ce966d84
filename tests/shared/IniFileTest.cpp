/*
 * Tests the settings-file reader and writer against real files in a temporary program folder. It
 * covers defaults for missing files and keys, and write-through, so a second object sees each
 * change. It also covers noticing in-place rewrites, case-insensitive names that keep their
 * spelling, GBK bytes passed untouched, strict integer parsing, removal of keys and sections, and
 * values that must not add lines. Each test gets a fresh TTempProgramFolder from the fixture, so
 * FPath names a file that does not exist yet.
 */
#include "shared/IniFile.h"

#include "TempProgramFolder.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

namespace {

using TNames = std::vector<std::string>;

class IniFile : public ::testing::Test {
protected:
    TTempProgramFolder FFolder;
    // Members are built in declaration order, so FFolder already exists and is the program folder
    // when this path is formed.
    QString FPath = FFolder.Path("Config.dat");
};

TEST_F(IniFile, MissingFileAndKeysGiveDefaults)
{
    TIniFile ini(FPath);
    EXPECT_FALSE(ini.Exists());
    EXPECT_EQ(ini.ReadString("user", "path", "dflt"), "dflt");
    EXPECT_EQ(ini.ReadInteger("user", "isp", 7), 7);
    EXPECT_TRUE(ini.ReadBool("user", "isp", true));
    EXPECT_TRUE(ini.ReadSection("user").empty());
    EXPECT_FALSE(ini.SectionExists("user"));
    // Reading never creates the file.
    EXPECT_FALSE(QFileInfo::exists(FPath));
}

TEST_F(IniFile, EachWriteIsOnDiskForAnotherReader)
{
    TIniFile writer(FPath);
    ASSERT_TRUE(writer.WriteString("user", "path", "ABCDEF"));
    ASSERT_TRUE(writer.WriteInteger("user", "isp", 1));
    ASSERT_TRUE(writer.WriteBool("font", "bold", false));

    TIniFile reader(FPath);
    EXPECT_TRUE(reader.Exists());
    EXPECT_EQ(reader.ReadString("user", "path", ""), "ABCDEF");
    EXPECT_EQ(reader.ReadInteger("user", "isp", 0), 1);
    EXPECT_FALSE(reader.ReadBool("font", "bold", true));

    // The reader sees later changes made through the other object, and the other way round.
    ASSERT_TRUE(writer.WriteString("user", "path", ""));
    // An empty value that was written reads back as empty, not as the default, because the key
    // still exists.
    EXPECT_EQ(reader.ReadString("user", "path", "dflt"), "");
    ASSERT_TRUE(reader.WriteString("user", "type", "guest"));
    EXPECT_EQ(writer.ReadString("user", "type", ""), "guest");
    // Integers are stored as decimal text, so the string reader sees the "1" that WriteInteger
    // stored.
    EXPECT_EQ(writer.ReadString("user", "isp", ""), "1");

    // Plain "key=value" lines, as other programs reading the file expect.
    std::string text = FFolder.Read("Config.dat");
    // Collapsing runs of newlines makes the comparison independent of any blank lines the writer
    // puts between sections.
    while (text.find("\n\n") != std::string::npos)
        text.replace(text.find("\n\n"), 2, "\n");
    // Keys keep their insertion order, and overwriting path keeps its original place in the
    // section.
    EXPECT_EQ(text, "[user]\npath=\nisp=1\ntype=guest\n[font]\nbold=0\n");
}

TEST_F(IniFile, ChangeWithinOneFileTimeTickIsSeen)
{
    FFolder.Write("Config.dat", "[s]\nk=1\n");
    TIniFile reader(FPath);
    ASSERT_EQ(reader.ReadString("s", "k", ""), "1");

    // Another program rewrites the file in place within the same tick of the file clock:
    // same inode, same size, same modification time.
    struct stat before {};
    // The old times are kept so the rewrite below can be stamped back to them; the change can then
    // be noticed only by something other than size or time.
    ASSERT_EQ(::stat(FPath.toLocal8Bit().constData(), &before), 0);
    FFolder.Write("Config.dat", "[s]\nk=2\n");
    // utimensat takes the access time, then the modification time; restoring both leaves the
    // timestamps exactly as before.
    const timespec times[2] = {before.st_atim, before.st_mtim};
    ASSERT_EQ(::utimensat(AT_FDCWD, FPath.toLocal8Bit().constData(), times, 0), 0);

    EXPECT_EQ(reader.ReadString("s", "k", ""), "2");
}

TEST_F(IniFile, NamesCompareCaseInsensitivelyAndKeepTheirFileSpelling)
{
    FFolder.Write("Config.dat", "[User]\r\nPath=abc\r\n[MaskOff]\r\nZeta=1\r\nalpha=2\r\nMid=3\r\n");
    TIniFile ini(FPath);
    EXPECT_EQ(ini.ReadString("user", "PATH", ""), "abc");
    EXPECT_EQ(ini.ReadString("USER", "path", ""), "abc");
    // Keys are listed in file order, not sorted: Zeta comes before alpha.
    EXPECT_EQ(ini.ReadSection("maskoff"), (TNames{"Zeta", "alpha", "Mid"}));
    EXPECT_EQ(ini.ReadSections(), (TNames{"User", "MaskOff"}));

    ASSERT_TRUE(ini.WriteString("USER", "PATH", "xyz"));
    ASSERT_TRUE(ini.WriteString("maskoff", "beta", "4"));
    // The new key is appended to the existing section found by case-insensitive name, rather than
    // opening a second section spelled "maskoff".
    EXPECT_EQ(ini.ReadSection("MaskOff"), (TNames{"Zeta", "alpha", "Mid", "beta"}));
    // A fresh object confirms that the overwrite reached the disk and that the lookup still works
    // through the file's own spelling.
    EXPECT_EQ(TIniFile(FPath).ReadString("User", "Path", ""), "xyz");
}

TEST_F(IniFile, GbkBytesPassUntouched)
{
    // "宋体" and a key whose second byte is an upper-case letter: 0x81 0x41.
    const std::string font = "\xCB\xCE\xCC\xE5,9,0,0,0,0";
    // The trail bytes 0x41 and 0x61 differ only by ASCII case, so a byte-wise case fold of names
    // would merge these two keys.
    const std::string upperTrail = "\x81\x41";
    const std::string lowerTrail = "\x81\x61";
    TIniFile ini(FPath);
    ASSERT_TRUE(ini.WriteString("font", "roomfont", font));
    ASSERT_TRUE(ini.WriteString("seal", upperTrail, "one"));
    ASSERT_TRUE(ini.WriteString("seal", lowerTrail, "two"));

    TIniFile reader(FPath);
    EXPECT_EQ(reader.ReadString("font", "roomfont", ""), font);
    // Two different characters: the trail byte must not be case-folded.
    EXPECT_EQ(reader.ReadString("seal", upperTrail, ""), "one");
    EXPECT_EQ(reader.ReadString("seal", lowerTrail, ""), "two");
    // The raw bytes appear in the file unchanged, ended by a plain LF.
    EXPECT_NE(FFolder.Read("Config.dat").find("roomfont=" + font + "\n"), std::string::npos);
}

TEST_F(IniFile, IntegersFollowTheWholeTextOrTheDefault)
{
    // Each text must parse as a whole, or the default is returned: a suffix, an empty string, a
    // bare prefix or a decimal point all fail. Hex takes "0x" or "$", so "$10" is 16. 0xFFFFFFFF
    // fits in 32 bits and reads as -1 by two's complement, while 99999999999 does not fit and
    // gives -99.
    struct TCase {
        const char* text;
        int expected;
    } const cases[] = {
        {"12", 12}, {"-5", -5}, {"+3", 3}, {"0x1F", 31}, {"$10", 16}, {"0xFFFFFFFF", -1},
        {"12abc", -99}, {"", -99}, {"abc", -99}, {"99999999999", -99}, {"0x", -99}, {"1.5", -99},
    };
    TIniFile ini(FPath);
    for (const auto& c : cases) {
        // The same key is rewritten each round, so each read sees only this case's text.
        ASSERT_TRUE(ini.WriteString("n", "v", c.text));
        EXPECT_EQ(ini.ReadInteger("n", "v", -99), c.expected) << c.text;
    }
}

TEST_F(IniFile, EraseAndDelete)
{
    TIniFile ini(FPath);
    ini.WriteString("a", "k1", "1");
    ini.WriteString("a", "k2", "2");
    ini.WriteString("b", "k", "3");
    // Deleting matches section and key names without regard to case.
    ASSERT_TRUE(ini.DeleteKey("A", "K1"));
    EXPECT_EQ(TIniFile(FPath).ReadSection("a"), TNames{"k2"});
    ASSERT_TRUE(ini.EraseSection("B"));
    EXPECT_EQ(TIniFile(FPath).ReadSections(), TNames{"a"});
    // Deleting a key that is not there still reports success.
    EXPECT_TRUE(ini.DeleteKey("none", "none"));
    EXPECT_TRUE(ini.ValueExists("a", "k2"));
    EXPECT_FALSE(ini.ValueExists("a", "k1"));
}

TEST_F(IniFile, LineBreaksInAValueCannotAddKeys)
{
    TIniFile ini(FPath);
    // The value holds both CR LF and a bare LF; neither may start a new line in the file, so name
    // stays the only key under user.
    ASSERT_TRUE(ini.WriteString("user", "name", "evil\r\n[user]\npath=stolen"));
    TIniFile reader(FPath);
    EXPECT_EQ(reader.ReadSection("user"), TNames{"name"});
    EXPECT_EQ(reader.ReadString("user", "path", "none"), "none");
}

TEST_F(IniFile, WriteIntoAMissingFolderFails)
{
    TIniFile ini(FFolder.Path("no/such/folder/x.ini"));
    // The write fails rather than creating the missing folders, and the file is not reported as
    // existing afterwards.
    EXPECT_FALSE(ini.WriteString("a", "b", "c"));
    EXPECT_FALSE(ini.Exists());
}

} // namespace
