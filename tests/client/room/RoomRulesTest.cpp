// The room window's rules that need no window: the placement, the shake's
// steps, the about box's centring and the seal catalogue.
#include <gtest/gtest.h>

#include <QImage>

#include "client/room/AboutForm.h"
#include "client/gui/ImageList.h"
#include "client/room/RoomRules.h"
#include "client/seals/SealList.h"
#include "tests/shared/TempProgramFolder.h"

namespace {

TEST(RoomPlacement, CentresOnWideScreensAndFillsNarrowOnes)
{
    const QRect work(0, 0, 1024, 738);
    // Exactly 1024 wide: the work area.
    EXPECT_EQ(PlaceWindowRect(work, 1024, QSize(1008, 720)), work);
    // 1025 wide: centred, with the window's own size.
    const QRect wide(0, 0, 1025, 738);
    EXPECT_EQ(PlaceWindowRect(wide, 1025, QSize(1008, 720)), QRect(8, 9, 1008, 720));
    // The work area may start elsewhere (a panel on the left or on top).
    EXPECT_EQ(PlaceWindowRect(QRect(100, 30, 1820, 1050), 1920, QSize(1008, 720)), QRect(506, 195, 1008, 720));
    // Larger than the work area: shifted up and left by half the overflow (towards zero).
    EXPECT_EQ(PlaceWindowRect(QRect(0, 0, 1100, 700), 1100, QSize(1111, 721)), QRect(-5, -10, 1111, 721));
}

TEST(RoomShake, SeventeenStepsOfThreePixelsThenBackToTheSavedPlace)
{
    TWindowShake shake;
    const QRect saved(100, 200, 1008, 720);
    shake.Start(saved, 5000);
    QPoint at = saved.topLeft();
    std::vector<QPoint> moves;
    uint32_t now = 5000;
    while (true) {
        now += TWindowShake::Interval;
        const QPoint next = shake.Step(at, now);
        if (!shake.Running()) {
            EXPECT_EQ(next, saved.topLeft());
            break;
        }
        moves.push_back(next - at);
        at = next;
        ASSERT_LT(moves.size(), 100u);
    }
    ASSERT_EQ(moves.size(), 17u);
    const QPoint pattern[] = {{3, 0}, {0, -3}, {-3, 0}, {0, 3}};
    for (std::size_t i = 0; i < moves.size(); ++i) EXPECT_EQ(moves[i], pattern[i % 4]) << "step " << i;
}

TEST(RoomShake, EndsAtTheSavedPlaceEvenWhenMovedMeanwhileAndAfterTwoSeconds)
{
    TWindowShake shake;
    shake.Start(QRect(10, 20, 300, 200), 0xFFFFFF00u);  // the tick counter wraps during the shake
    // The member drags the window away: the steps go on from where it is.
    EXPECT_EQ(shake.Step(QPoint(500, 500), 0xFFFFFF28u), QPoint(503, 500));
    // A slow machine: more than 2000 ms since the start ends it whatever the count.
    const QPoint last = shake.Step(QPoint(503, 500), 0xFFFFFF00u + 2001u);
    EXPECT_FALSE(shake.Running());
    EXPECT_EQ(last, QPoint(10, 20));
    // A stopped shake moves nothing.
    EXPECT_EQ(shake.Step(QPoint(7, 7), 0), QPoint(7, 7));
}

TEST(RoomCaptions, OwnerButtonRolesAndTexts)
{
    for (int role : {49, 50, 235, 255}) EXPECT_TRUE(ShowsOwnerButton(role)) << role;
    for (int role : {0, 1, 29, 48, 51, 234, 254, 256 + 49}) EXPECT_FALSE(ShowsOwnerButton(role)) << role;
    EXPECT_EQ(RoomCaption(1001, QStringLiteral("小蓝")), QStringLiteral("1001房间(小蓝)"));
    EXPECT_EQ(RoomNameLabel(1001, QStringLiteral("欢乐%1聊天室")), QStringLiteral("(1001)欢乐%1聊天室"));
}

TEST(RoomReconnect, FirstAttemptWithinASecondThenDoublingUpToTheRoomsInterval)
{
    const int expected[] = {500, 1000, 2000, 4000, 8000, 8000, 8000};
    for (int attempt = 0; attempt < 7; ++attempt) EXPECT_EQ(ReconnectDelay(attempt, 8000), expected[attempt]);
    // Three room servers: 24 s at most; an interval below the first wait is the wait.
    EXPECT_EQ(ReconnectDelay(10, 24000), 24000);
    EXPECT_EQ(ReconnectDelay(50, 24000), 24000);
    EXPECT_EQ(ReconnectDelay(0, 300), 300);
}

TEST(AboutBox, CentresTheLabelsRoundingTowardZero)
{
    const TfrmAbout::TLefts lefts = TfrmAbout::CentredLefts(397, 101, 150, 290);
    EXPECT_EQ(lefts.App, 63);  // (397 - 271) / 2
    EXPECT_EQ(lefts.Company, 63 + 101 + 20);
    EXPECT_EQ(lefts.CompanyEn, 53);  // 107 / 2
    // Wider than the box: negative halves truncate toward zero.
    EXPECT_EQ(TfrmAbout::CentredLefts(397, 300, 120, 400).App, -21);
    EXPECT_EQ(TfrmAbout::CentredLefts(397, 300, 120, 400).CompanyEn, -1);
}

// ---------------------------------------------------------------- seals

class SealListTest : public ::testing::Test {
protected:
    void WritePng(const QString& relative, QColor colour)
    {
        QImage picture(45, 22, QImage::Format_ARGB32);
        picture.fill(colour);
        Folder.Write(relative, "");
        picture.save(Folder.Path(relative), "PNG");
    }

    TTempProgramFolder Folder;
    TImageList Pngs{45, 22};
    TImageList Bitmaps{65, 32};
    TSealList Seals{Pngs, Bitmaps};
};

TEST_F(SealListTest, ReadsTheCatalogueWithItsDefaults)
{
    Folder.Write("Seal/seal.ini",
                 "[Count]\r\nCount=3\r\n[1]\r\n[2]\r\nID=102\r\nType=3\r\nName=abc\r\nValue=1000\r\nTime=30\r\n"
                 "[3]\r\nID=7\r\nType=6\r\nName=a-name-longer-than-twenty-bytes\r\n");
    Seals.LoadSeals(Folder.Path("Seal/"));
    const std::vector<const TSealRecord*> list = Seals.Seals();
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0]->Number, 1101);
    EXPECT_EQ(list[0]->Price, 500);
    EXPECT_EQ(list[0]->Duration, 50);
    EXPECT_EQ(list[1]->Number, 3102);
    EXPECT_EQ(list[1]->Name, "abc");
    EXPECT_EQ(list[1]->Price, 1000);
    EXPECT_EQ(list[2]->Number, 6007);
    EXPECT_EQ(list[2]->Name, "a-name-longer-than-t");
    // Read once: a second load keeps the list.
    Folder.Write("Seal/seal.ini", "[Count]\r\nCount=0\r\n");
    Seals.LoadSeals(Folder.Path("Seal/"));
    EXPECT_EQ(Seals.Seals().size(), 3u);
}

TEST_F(SealListTest, PicturesLoadOnceAndOnlyForListedSeals)
{
    Folder.Write("Seal/seal.ini", "[Count]\r\nCount=2\r\n[1]\r\nID=101\r\n[2]\r\nID=102\r\nType=3\r\n");
    WritePng("Seal/101.png", Qt::red);
    Seals.LoadSeals(Folder.Path("Seal/"));
    EXPECT_EQ(Seals.SealPicture(1101), 0);
    EXPECT_EQ(Seals.SealPicture(1101), 0);
    EXPECT_EQ(Pngs.Count(), 1);  // the same seal twice: one picture
    EXPECT_EQ(Seals.SealPicture(3102), -1);  // listed, without a picture
    EXPECT_EQ(Seals.SealPicture(2101), -1);  // not listed
    EXPECT_EQ(Seals.SealPicture(0), -1);
    EXPECT_EQ(Seals.SealPicture(-1), -1);
    EXPECT_EQ(Pngs.Count(), 1);
}

TEST_F(SealListTest, AMissingCatalogueGivesNoSeals)
{
    Seals.LoadSeals(Folder.Path("Seal/"));
    EXPECT_TRUE(Seals.Empty());
    EXPECT_EQ(Seals.SealPicture(1101), -1);
}

}  // namespace
