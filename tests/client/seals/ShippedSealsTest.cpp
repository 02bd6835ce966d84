// The program folder's seal catalogue sells what devserver sells, and every
// seal has both of its pictures.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QImage>
#include <QTemporaryDir>

#include <set>
#include <tuple>

#include "server/DemoData.h"
#include "server/DevStore.h"
#include "shared/IniFile.h"

namespace {

// Checks that the seal catalogue beside the test binary matches the devserver's seeded seal kinds
// and that every entry has its pictures. A store is opened in a temporary folder and seeded, and
// its kinds become a set of (number, name, price, minutes). The INI entries from 1 to Count become
// the same kind of set, with the number made as kind times 1000 plus id, and the two sets must be
// equal. Each id must be unique and have a 65×32 bitmap and a 45×22 PNG with alpha.
QString SealFolder()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/Seal/");
}

TEST(ShippedSeals, MatchDevserversSealKinds)
{
    QTemporaryDir data;
    TDevStore store(TDevStoreOptions{1000});
    ASSERT_TRUE(store.Open(data.path())) << store.LastError().toStdString();
    ASSERT_TRUE(SeedCatalogues(store));
    std::set<std::tuple<int32_t, std::string, int32_t, int32_t>> sold;
    for (const TSealKind& k : store.SealKinds()) sold.emplace(k.Number, k.Name, k.Price, k.Minutes);
    ASSERT_FALSE(sold.empty());

    TIniFile ini(SealFolder() + QStringLiteral("seal.ini"));
    ASSERT_TRUE(ini.Exists());
    // A missing Count reads as 0, which leaves shipped empty and so unequal to sold, which was
    // checked to be non-empty.
    const int count = ini.ReadInteger("Count", "Count", 0);
    std::set<std::tuple<int32_t, std::string, int32_t, int32_t>> shipped;
    std::set<int> ids;
    for (int k = 1; k <= count; ++k) {
        const std::string s = std::to_string(k);
        const int id = ini.ReadInteger(s, "ID", -1);
        const int kind = ini.ReadInteger(s, "Type", -1);
        shipped.emplace(kind * 1000 + id, ini.ReadString(s, "Name", ""), ini.ReadInteger(s, "Value", -1),
                        ini.ReadInteger(s, "Time", -1));
        // Pictures are found by the id alone: each seal needs its own.
        EXPECT_TRUE(ids.insert(id).second) << "id " << id << " used twice";
        // File names use the id padded to three digits, so id 5 gives 005.bmp and 005.png, while
        // longer ids keep all their digits.
        const QString base = SealFolder() + QStringLiteral("%1").arg(id, 3, 10, QLatin1Char('0'));
        const QImage bitmap(base + QStringLiteral(".bmp"));
        const QImage png(base + QStringLiteral(".png"));
        EXPECT_EQ(bitmap.size(), QSize(65, 32)) << id;
        EXPECT_EQ(png.size(), QSize(45, 22)) << id;
        EXPECT_TRUE(png.hasAlphaChannel()) << id;
    }
    EXPECT_EQ(shipped, sold);
}

}  // namespace
