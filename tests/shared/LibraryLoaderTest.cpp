/*
 * Tests the folders TLibraryLoader searches for a shared library: the override program folder,
 * then the executable's folder, then the system path. It also checks that a folder passed to the
 * constructor replaces the program folder. The probe library beside the test binary gives a known
 * export to resolve. TTempProgramFolder both sets the override and can copy the probe into it.
 */
#include <gtest/gtest.h>

#include "shared/LibraryLoader.h"
#include "shared/ProgramFolder.h"
#include "tests/shared/TempProgramFolder.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace {

using TProbe = const char* (*)();

const QString Probe = QStringLiteral("LoaderProbe");

// Gives the folder of a loaded file in the trailing-slash form, so it compares as a plain string
// with ExecutableFolder().
QString FolderOf(const QString& file)
{
    return WithTrailingSlash(QFileInfo(file).absolutePath());
}

TEST(LibraryLoader, LooksInTheOverrideThenTheExecutablesFolderThenTheSystemPath)
{
    {
        TLibraryLoader loader(Probe);
        // With no override set, the list holds the executable's folder once, not once for the
        // program folder and again for itself.
        EXPECT_EQ(loader.Folders(), QStringList{ExecutableFolder()});
        ASSERT_TRUE(loader.Load());
        EXPECT_EQ(FolderOf(loader.FileName()), ExecutableFolder());
        const auto probe = reinterpret_cast<TProbe>(loader.Resolve("LoaderProbe"));
        ASSERT_NE(probe, nullptr);
        EXPECT_STREQ(probe(), "probe");
        EXPECT_EQ(loader.Resolve("NoSuchExport"), nullptr);
        // After Unload the loader forgets its file name and resolves nothing.
        loader.Unload();
        EXPECT_FALSE(loader.IsLoaded());
        EXPECT_TRUE(loader.FileName().isEmpty());
        EXPECT_EQ(loader.Resolve("LoaderProbe"), nullptr);
    }

    TTempProgramFolder folder;
    const QString overrideFolder = WithTrailingSlash(folder.Path());
    {
        // The override lacks the library: the executable's folder still has it.
        TLibraryLoader loader(Probe);
        // Creating folder set the override, so the program folder now comes first in the list.
        EXPECT_EQ(loader.Folders(), (QStringList{ProgramFolder(), ExecutableFolder()}));
        ASSERT_TRUE(loader.Load());
        EXPECT_EQ(FolderOf(loader.FileName()), ExecutableFolder());
    }
    ASSERT_TRUE(folder.CopyLibrary(Probe));
    {
        TLibraryLoader loader(Probe);
        ASSERT_TRUE(loader.Load());
        // Once the override holds a copy, that copy is loaded in preference to the executable's
        // folder.
        EXPECT_EQ(FolderOf(loader.FileName()), overrideFolder);
        EXPECT_NE(loader.Resolve("LoaderProbe"), nullptr);
    }
}

TEST(LibraryLoader, AnOwnFolderReplacesTheProgramFolder)
{
    QTemporaryDir own;
    ASSERT_TRUE(own.isValid());
    const QString ownFolder = own.path() + QLatin1Char('/');
    // The copy uses the same lib<name>.so name that CopyLibrary uses, so the loader finds it under
    // the base name.
    ASSERT_TRUE(QFile::copy(ExecutableFolder() + QStringLiteral("libLoaderProbe.so"), ownFolder + QStringLiteral("libLoaderProbe.so")));
    TTempProgramFolder folder;
    ASSERT_TRUE(folder.CopyLibrary(Probe));

    TLibraryLoader loader(Probe, own.path());
    // The own folder is the only entry: neither the override, which also holds a copy, nor the
    // executable's folder is searched.
    EXPECT_EQ(loader.Folders(), QStringList{ownFolder});
    ASSERT_TRUE(loader.Load());
    EXPECT_EQ(FolderOf(loader.FileName()), ownFolder);

    // Not in the folder, not on the system's search path.
    TLibraryLoader missing(QStringLiteral("NoSuchLibraryAnywhere"), own.path());
    // A failed load leaves FileName empty.
    EXPECT_FALSE(missing.Load());
    EXPECT_TRUE(missing.FileName().isEmpty());
}

}  // namespace
