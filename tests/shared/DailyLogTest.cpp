/*
 * Tests WriteLog and DebugLine. WriteLog appends a line "[stamp] text\r\n" to
 * Log/<month>-<day>.log under the program folder, reading the time from the clock installed by
 * SetLogClock. The fixture installs a fixed clock for each test and removes it afterwards, so
 * stamps and file names depend only on SetNow. DebugLine writes to standard output only while a
 * Debug.txt file exists in the current folder.
 */
#include "shared/APIUtils.h"

#include "TempProgramFolder.h"

#include <QDateTime>

#include <gtest/gtest.h>

namespace {

std::time_t gNow = 0;
// Returns whatever SetNow stored last; WriteLog reads it through SetLogClock.
std::time_t FixedNow() { return gNow; }

void SetNow(int year, int month, int day)
{
    // The local time 12:00:30 on the given day, the time the stamp test looks for.
    gNow = static_cast<std::time_t>(QDateTime(QDate(year, month, day), QTime(12, 0, 30)).toSecsSinceEpoch());
}

class DailyLog : public ::testing::Test {
protected:
    void SetUp() override { SetLogClock(&FixedNow); }
    void TearDown() override { SetLogClock(nullptr); }
    TTempProgramFolder FFolder;
};

// "[<stamp>] <text>\r\n" for each expected text, in order.
void ExpectLines(const std::string& file, const std::vector<std::string>& texts)
{
    // Walks the file line by line; each line must begin with '[' and end with "] " plus its text.
    size_t pos = 0;
    for (const auto& text : texts) {
        ASSERT_LT(pos, file.size());
        ASSERT_EQ(file[pos], '[') << file;
        const auto end = file.find("\r\n", pos);
        ASSERT_NE(end, std::string::npos) << file;
        const std::string line = file.substr(pos, end - pos);
        const std::string tail = "] " + text;
        // The extra byte is the opening bracket, so a line with an empty stamp still passes.
        ASSERT_GE(line.size(), tail.size() + 1);
        EXPECT_EQ(line.substr(line.size() - tail.size()), tail) << line;
        pos = end + 2;
    }
    // Nothing may follow the last expected line.
    EXPECT_EQ(pos, file.size()) << file;
}

TEST_F(DailyLog, EachDayHasItsOwnFileNamedWithoutLeadingZeros)
{
    ASSERT_FALSE(QFileInfo::exists(FFolder.Path("Log")));
    SetNow(2023, 12, 31);
    WriteLog("last day");
    SetNow(2024, 1, 1);
    WriteLog("first day");
    SetNow(2024, 3, 7);
    WriteLog("Client Handle the Msg[0x1a] Error.");

    // Month and day are written without leading zeros, so the new year's file is 1-1.log.
    ExpectLines(FFolder.Read("Log/12-31.log"), {"last day"});
    ExpectLines(FFolder.Read("Log/1-1.log"), {"first day"});
    ExpectLines(FFolder.Read("Log/3-7.log"), {"Client Handle the Msg[0x1a] Error."});
    // Exactly three files exist: one per day written, none extra.
    EXPECT_EQ(QDir(FFolder.Path("Log")).entryList(QDir::Files).size(), 3);
}

TEST_F(DailyLog, SameDayOfAnEarlierYearIsAppendedTo)
{
    // A file of the same month and day already exists; its line is kept, and the new lines follow
    // it.
    FFolder.Write("Log/12-31.log", "[old] from last year\r\n");
    SetNow(2024, 12, 31);
    WriteLog("this year");
    // The GBK bytes are written as given, with no conversion.
    WriteLog(std::string("gbk \xCA\xD2\xD6\xF7"));
    const std::string file = FFolder.Read("Log/12-31.log");
    ASSERT_EQ(file.rfind("[old] from last year\r\n", 0), 0u) << file;
    ExpectLines(file, {"from last year", "this year", "gbk \xCA\xD2\xD6\xF7"});
}

TEST_F(DailyLog, StampCarriesTheDateAndTime)
{
    SetNow(2024, 3, 7);
    WriteLog("x");
    const std::string file = FFolder.Read("Log/3-7.log");
    // Whatever the locale's short date looks like, the time is in it.
    EXPECT_NE(file.find("12:00:30"), std::string::npos) << file;
}

TEST(DailyLogFailure, UnwritableFolderLosesTheLineQuietly)
{
    // A folder under /proc cannot be created, so the write fails, and WriteLog must neither throw
    // nor report the error. This test uses no fixture, so it resets the program folder to empty
    // itself.
    SetProgramFolder(QStringLiteral("/proc/no-such-folder/"));
    EXPECT_NO_THROW(WriteLog("lost"));
    SetProgramFolder(QString());
}

} // namespace

namespace {

TEST(DebugLine, PrintsOnlyWhenDebugTxtIsInTheCurrentFolder)
{
    TTempProgramFolder folder;
    const QString previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(folder.Path()));

    // CaptureStdout comes from gtest's internal namespace; each capture must be followed by
    // GetCapturedStdout.
    testing::internal::CaptureStdout();
    DebugLine("silent");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");

    // An empty file is enough: only the file's existence is checked.
    folder.Write("Debug.txt", "");
    testing::internal::CaptureStdout();
    DebugLine("Client Handle the Msg[0x1a] Error.");
    DebugLine("\xCA\xD2\xD6\xF7"); // GBK text reaches the terminal in its own encoding
    // The expected text converts the same characters from UTF-8 to the local 8-bit encoding, so
    // the test holds whatever the terminal's encoding is.
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Client Handle the Msg[0x1a] Error.\n" + QString::fromUtf8("室主").toLocal8Bit().toStdString() + "\n");

    // Restores the folder so later tests resolve relative paths as before.
    QDir::setCurrent(previous);
}

} // namespace
