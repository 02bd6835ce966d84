// Reading "Seal\seal.ini": broken and hostile files.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QImage>

#include "client/gui/ImageList.h"
#include "client/seals/SealList.h"
#include "tests/shared/TempProgramFolder.h"

namespace {

// Writes seal.ini files into a temporary program folder, loads them through TSealList::LoadSeals
// and checks which seal numbers come out and in what order. A seal's number is its kind times 1000
// plus its id, so ID=102 with Type=3 lists as 3102, and an entry with no readable values lists as
// 1101. The tests cover an enormous Count, malformed values and section names, duplicates, and
// that each entry takes its bitmap from its own file. The list fills the two image lists it is
// given, 45×22 and 65×32.
class SealCatalogueTest : public ::testing::Test {
protected:
    void Write(const std::string& ini) { Folder.Write("Seal/seal.ini", ini); }
    // Each call loads the file again and returns the numbers in the list's own order.
    std::vector<int32_t> Numbers()
    {
        Seals.LoadSeals(Folder.Path("Seal/"));
        std::vector<int32_t> numbers;
        for (const TSealRecord* s : Seals.Seals()) numbers.push_back(s->Number);
        return numbers;
    }

    TTempProgramFolder Folder;
    TImageList Pngs{45, 22};
    TImageList Bitmaps{65, 32};
    TSealList Seals{Pngs, Bitmaps};
};

TEST_F(SealCatalogueTest, AHugeCountVisitsOnlyTheSectionsThatExist)
{
    // Count is INT_MAX but only sections 1, 2 and 2000000000 exist. The default seal 1101 appears
    // once, in the place of section 3.
    Write("[Count]\r\nCount=2147483647\r\n[1]\r\nID=102\r\nType=3\r\n[2]\r\nID=105\r\nType=2\r\n"
          "[2000000000]\r\nID=7\r\nType=4\r\n");
    QElapsedTimer timer;
    timer.start();
    // The numbers the file skips give one seal of defaults, where the first gap is.
    EXPECT_EQ(Numbers(), (std::vector<int32_t>{3102, 2105, 1101, 4007}));
    // This bound only catches a loader that steps through every number up to Count.
    EXPECT_LT(timer.elapsed(), 10000);
}

TEST_F(SealCatalogueTest, BrokenFilesGiveWhatCanBeRead)
{
    struct TCase {
        const char* Name;
        const char* Ini;
        std::vector<int32_t> Numbers;
    };
    // Defaults are kind 1 and id 101, giving 1101. A section named 01, +1 or 1x is not entry 1, so
    // only the plain [1] and [2] sections are read.
    const TCase cases[] = {
        {"entries past Count are not read", "[Count]\nCount=1\n[1]\nID=5\n[2]\nID=6\n", {1005}},
        {"a negative Count reads nothing", "[Count]\nCount=-4\n[1]\nID=5\n", {}},
        {"a Count that is no number reads nothing", "[Count]\nCount=lots\n[1]\nID=5\n", {}},
        {"a missing section is one seal of defaults", "[Count]\nCount=3\n[2]\nID=9\n", {1101, 1009}},
        {"values that are no numbers take their defaults", "[Count]\nCount=1\n[1]\nID=x\nType=\nValue=?\n", {1101}},
        {"names that are no entry numbers are skipped", "[Count]\nCount=2\n[01]\nID=3\n[+1]\nID=4\n[1x]\nID=5\n"
                                                        "[1]\nID=6\n[2]\nID=7\n",
         {1006, 1007}},
        {"the same seal twice is listed once", "[Count]\nCount=2\n[1]\nID=4\n[2]\nID=4\n", {1004}},
        {"lines that are no INI are ignored", "garbage\n[Count\nCount=1\n[Count]\nCount=1\n[1]\n=3\nID=8\n", {1008}},
        {"huge ids and kinds wrap without harm", "[Count]\nCount=1\n[1]\nID=2147483647\nType=32767\n",
         {static_cast<int32_t>(int64_t{32767} * 1000 + 2147483647)}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // Each case gets its own folder and lists so nothing carries over from the case before.
        TTempProgramFolder folder;
        folder.Write("Seal/seal.ini", c.Ini);
        TImageList pngs{45, 22}, bitmaps{65, 32};
        TSealList seals{pngs, bitmaps};
        seals.LoadSeals(folder.Path("Seal/"));
        std::vector<int32_t> numbers;
        for (const TSealRecord* s : seals.Seals()) numbers.push_back(s->Number);
        EXPECT_EQ(numbers, c.Numbers);
    }
}

TEST_F(SealCatalogueTest, EachEntryKeepsItsOwnBitmap)
{
    // The second entry has no bitmap; the third still shows its own.
    Write("[Count]\nCount=4\n[1]\nID=101\n[2]\nID=102\n[3]\nID=103\n[4]\nID=101\nType=2\n");
    // Only ids 101 and 103 have bitmaps. Entry 4 reuses id 101 with another kind, so a picture
    // follows the id and not the seal number.
    QImage red(65, 32, QImage::Format_RGB32);
    red.fill(Qt::red);
    QImage blue = red;
    blue.fill(Qt::blue);
    ASSERT_TRUE(red.save(Folder.Path("Seal/101.bmp"), "BMP"));
    ASSERT_TRUE(blue.save(Folder.Path("Seal/103.bmp"), "BMP"));
    ASSERT_EQ(Numbers(), (std::vector<int32_t>{1101, 1102, 1103, 2101}));
    const auto list = Seals.Seals();
    EXPECT_EQ(Bitmaps.Image(list[0]->BitmapIndex).pixel(5, 5), QColor(Qt::red).rgb());
    // -1 means no bitmap. Entry 3 must get neither entry 2's slot nor entry 1's image.
    EXPECT_EQ(list[1]->BitmapIndex, -1);
    EXPECT_EQ(Bitmaps.Image(list[2]->BitmapIndex).pixel(5, 5), QColor(Qt::blue).rgb());
    EXPECT_EQ(Bitmaps.Image(list[3]->BitmapIndex).pixel(5, 5), QColor(Qt::red).rgb());
}

}  // namespace
