/*
 * Tests ProgramFolder, which defaults to the running executable's folder with a trailing slash and
 * can be overridden. It also tests ResolveProgramPath, which maps a relative path written with
 * either kind of slash onto an existing entry inside that folder, matching names without regard to
 * case. Paths that leave the folder or name nothing that exists give an empty string.
 */
#include "shared/ProgramFolder.h"

#include "TempProgramFolder.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

namespace {

TEST(ProgramFolder, IsTheExecutablesFolderWithTrailingSlash)
{
    const QString folder = ProgramFolder();
    ASSERT_TRUE(folder.endsWith(QLatin1Char('/')));
    // The canonical path of /proc/self/exe is the executable with links resolved, and the default
    // folder must equal its folder.
    const QString exe = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
    EXPECT_EQ(folder, QFileInfo(exe).absolutePath() + QLatin1Char('/'));

    SetProgramFolder(QStringLiteral("/tmp/x"));
    EXPECT_EQ(ProgramFolder(), QStringLiteral("/tmp/x/"));
    // An empty override restores the default.
    SetProgramFolder(QString());
    EXPECT_EQ(ProgramFolder(), folder);
}

TEST(ProgramFolder, ResolvesCaseInsensitivelyInsideTheFolderOnly)
{
    TTempProgramFolder folder;
    folder.Write("Dat/vio.gif", "gif");
    folder.Write("Seal/seal.ini", "ini");
    folder.Write("GiftItem/gift.xml", "xml");
    const QString root = folder.Path();

    // Each segment is matched to the real entry and the result uses the on-disk spelling. "." and
    // doubled separators are skipped. "..", absolute paths and drive letters are refused, even
    // when they would land back inside, as "Dat/../Seal/seal.ini" shows.
    struct TCase {
        const char* relative;
        QString expected;
    } const cases[] = {
        {"dat/vio.gif", root + "Dat/vio.gif"},
        {"DAT\\VIO.GIF", root + "Dat/vio.gif"},
        {"Seal\\seal.ini", root + "Seal/seal.ini"},
        {"./giftitem//GIFT.xml", root + "GiftItem/gift.xml"},
        {"Dat", root + "Dat"},
        {"Dat/missing.gif", QString()},
        {"Nope/vio.gif", QString()},
        {"Dat/../Seal/seal.ini", QString()},
        {"..\\etc\\passwd", QString()},
        {"/etc/passwd", QString()},
        {"\\etc\\passwd", QString()},
        {"C:\\Windows\\win.ini", QString()},
        {"", QString()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ResolveProgramPath(QString::fromUtf8(c.relative)), c.expected) << c.relative;
}

} // namespace
