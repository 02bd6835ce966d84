// The gift catalogues: reading the file, the lookups, and the shipped catalogues against the
// server's gift table.
#include "client/gifts/GiftInfoManager.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>

#include "server/DemoData.h"
#include "shared/GbkText.h"
#include "shared/ProgramFolder.h"

namespace {

std::string G(const char* utf8)
{
    return Utf8ToGbk(utf8);
}

class GiftCatalogueTest : public ::testing::Test {
protected:
    // Writes the file (and a picture for each id given) and reads it.
    TGiftInfoManager& Load(const std::string& xml, std::initializer_list<const char*> pictures = {})
    {
        for (const char* name : pictures) {
            QImage picture(40, 40, QImage::Format_ARGB32);
            picture.fill(Qt::red);
            // Read by content, whatever the name says.
            picture.save(Folder.filePath(QString::fromUtf8(name)), "PNG");
        }
        QFile file(Folder.filePath(QStringLiteral("gift.xml")));
        file.open(QIODevice::WriteOnly);
        file.write(xml.data(), static_cast<qint64>(xml.size()));
        file.close();
        Catalogue.LoadCatalogue(file.fileName());
        return Catalogue;
    }

    QTemporaryDir Folder;
    TGiftInfoManager Catalogue;
};

TEST_F(GiftCatalogueTest, ReadsGroupsAndGiftsWithTheirPictures)
{
    Load(R"(<?xml version="1.0" encoding="UTF-8"?>
<!-- any root name -->
<Anything>
  <G id="1">
    <Gift id="12" unit="朵" type="0" name="玫瑰" value="10" simple="1"/>
    <Gift id="7" unit="  " type="3" name="这是一个很长很长很长很长的礼物名字" value="x"/>
  </G>
  <G id="5"><Gift id="012" unit="枚" type="4" name="钻戒" value="5000" simple="true"/></G>
</Anything>
<Second><G id="2"><Gift id="99" name="不读"/></G></Second>)",
         {"12.gif", "012.gif", "  7.bmp"});
    ASSERT_EQ(Catalogue.Count(), 3);
    const TGiftInfo& rose = Catalogue.Gifts()[0];
    EXPECT_EQ(rose.GiftId, 12);
    EXPECT_EQ(rose.GroupId, 1);
    EXPECT_EQ(rose.Unit, G("朵"));
    EXPECT_EQ(rose.Name, G("玫瑰"));
    EXPECT_EQ(rose.Value, 10);
    EXPECT_TRUE(rose.Simple);
    EXPECT_EQ(Catalogue.Pictures()[0].size(), QSize(30, 30));
    // Long names are cut to 20 bytes, malformed numbers read as 0, no picture of that name.
    const TGiftInfo& second = Catalogue.Gifts()[1];
    EXPECT_EQ(second.Name, G("这是一个很长很长很长"));
    EXPECT_EQ(second.Value, 0);
    EXPECT_EQ(second.Type, 3);
    EXPECT_TRUE(Catalogue.Pictures()[1].isNull());
    // "012" is listed (and "simple" must be exactly "1") but is not found by the number 12's text.
    EXPECT_EQ(Catalogue.Gifts()[2].GiftId, 12);
    EXPECT_FALSE(Catalogue.Gifts()[2].Simple);
    EXPECT_EQ(Catalogue.FindGift(12), &Catalogue.Gifts()[0]);
    EXPECT_EQ(Catalogue.FindGift(99), nullptr);  // only the first root counts
}

TEST_F(GiftCatalogueTest, AnswersUnitsTopGiftsAndTheDefault)
{
    Load(R"(<r><g id="1">
      <i id="1" unit="朵" name="a" value="10"/>
      <i id="2" unit="  " name="b" value="500" simple="1"/>
      <i id="3" unit="辆" name="c" value="500"/>
    </g></r>)");
    EXPECT_EQ(Catalogue.GiftUnit(1), G("朵"));
    EXPECT_EQ(Catalogue.GiftUnit(2), G("个"));  // blank unit
    EXPECT_EQ(Catalogue.GiftUnit(3), G("辆"));
    EXPECT_EQ(Catalogue.GiftUnit(4), G("个"));  // unknown gift
    EXPECT_FALSE(Catalogue.IsTopGift(1));
    EXPECT_TRUE(Catalogue.IsTopGift(2));  // ties are both top
    EXPECT_TRUE(Catalogue.IsTopGift(3));
    EXPECT_FALSE(Catalogue.IsTopGift(4));
    EXPECT_EQ(Catalogue.DefaultGiftId(), 2);  // the first simple gift
    Catalogue.SetDefaultGiftId(3);
    EXPECT_EQ(Catalogue.DefaultGiftId(), 3);

    // The room's questions ask both catalogues.
    TGiftInfoManager world;
    world.LoadFromXml(R"(<r><g id="1"><i id="50" unit="个" name="w" value="900"/><i id="51" unit="场" value="1"/></g></r>)",
                      QString());
    EXPECT_TRUE(IsShakeGift(Catalogue, world, 50));
    EXPECT_TRUE(IsShakeGift(Catalogue, world, 3));
    EXPECT_FALSE(IsShakeGift(Catalogue, world, 1));
    EXPECT_EQ(GetGiftUnit(Catalogue, world, 51), G("场"));
    EXPECT_EQ(GetGiftUnit(Catalogue, world, 1), G("朵"));
}

TEST_F(GiftCatalogueTest, BrokenOrMissingFilesLeaveItEmpty)
{
    Load("<r><g id=\"1\"><i id=\"1\" name=\"a\"</g></r>");
    EXPECT_EQ(Catalogue.Count(), 0);
    Catalogue.LoadCatalogue(Folder.filePath(QStringLiteral("none.xml")));
    EXPECT_EQ(Catalogue.Count(), 0);
    EXPECT_EQ(Catalogue.DefaultGiftId(), 0);
    EXPECT_EQ(Catalogue.GiftUnit(1), G("个"));
}

// The program folder's catalogues list exactly the server's gifts, each with its picture.
TEST(ShippedGiftCatalogue, MatchesTheServersGiftTable)
{
    // The pictures are GIF files, read by a plugin.
    static int argc = 1;
    static char name[] = "giftpanel_rules_test";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    TGiftInfoManager gifts, world;
    gifts.LoadCatalogue(ResolveProgramPath(QStringLiteral("GiftItem/gift.xml")));
    world.LoadCatalogue(ResolveProgramPath(QStringLiteral("GiftItem/WorldGift.xml")));
    ASSERT_GT(gifts.Count(), 0);
    ASSERT_GT(world.Count(), 0);
    std::map<int, int> perGroup;
    size_t listed = 0;
    for (const TDemoGift& d : DemoGifts()) {
        const TGiftInfoManager& catalogue = d.World ? world : gifts;
        const PGiftInfo gift = catalogue.FindGift(static_cast<int32_t>(d.Id));
        ASSERT_NE(gift, nullptr) << d.Id;
        ++listed;
        EXPECT_EQ(gift->Name, G(d.Name)) << d.Id;
        EXPECT_EQ(gift->Unit, G(d.Unit)) << d.Id;
        EXPECT_EQ(gift->Type, d.Kind) << d.Id;
        EXPECT_EQ(gift->Value, d.Price) << d.Id;
        EXPECT_EQ(gift->Simple, d.Simple) << d.Id;
        if (!d.World) {
            EXPECT_EQ(gift->GroupId, d.Group) << d.Id;
            ++perGroup[gift->GroupId];
            EXPECT_EQ(d.Lucky, gift->GroupId == LuckyGiftGroup) << d.Id;  // lucky gifts are group 6
        }
        EXPECT_FALSE(catalogue.Pictures()[static_cast<size_t>(catalogue.IndexOf(d.Id))].isNull()) << d.Id;
        EXPECT_FALSE(GiftPicturePath(static_cast<int32_t>(d.Id)).isEmpty()) << d.Id;
    }
    EXPECT_EQ(listed, static_cast<size_t>(gifts.Count() + world.Count()));
    for (int group = 1; group <= GiftGroupCount; ++group) EXPECT_GE(perGroup[group], 4) << group;
    // The kinds the panel and windows need.
    const auto has = [&](auto pred) {
        return std::any_of(gifts.Gifts().begin(), gifts.Gifts().end(), pred);
    };
    EXPECT_TRUE(has([](const TGiftInfo& g) { return g.GroupId == 5 && g.Type == GiftTypeMessage; }));
    EXPECT_TRUE(has([](const TGiftInfo& g) { return g.Type == GiftTypeCheque; }));
    EXPECT_TRUE(has([](const TGiftInfo& g) { return g.Type == GiftTypeGroup; }));
    EXPECT_GE(std::count_if(gifts.Gifts().begin(), gifts.Gifts().end(), [](const TGiftInfo& g) { return g.Simple; }),
              4);
}

}  // namespace
