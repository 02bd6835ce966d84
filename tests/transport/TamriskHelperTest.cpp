#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFileInfo>
#include <QTemporaryDir>

#include "tests/shared/TempProgramFolder.h"
#include "tests/transport/TransportFixtures.h"
#include "transport/TamriskHelper.h"

using namespace transport_test;

namespace {

TEST(TamriskHelper, LoadsFromTheProgramFolderAndHoldsOneReference)
{
    TTamriskHelper helper;
    ITamrisk** slot = helper.Transport();
    EXPECT_EQ(*slot, nullptr);
    ASSERT_TRUE(helper.Load());
    ITamrisk* first = *slot;
    ASSERT_NE(first, nullptr);
    // CreateTamrisk hands over no reference: the helper's is the only one.
    EXPECT_EQ(first->AddRef(), 2u);
    EXPECT_EQ(first->Release(), 1u);
    void* asTransport = nullptr;
    ASSERT_EQ(first->QueryInterface(IID_ITamrisk, &asTransport), S_OK);
    EXPECT_EQ(asTransport, first);
    first->Release();

    // A new Load frees the first transport (it lets go of its sink) and fills the same slot.
    TRecordingSink sink;
    ASSERT_EQ(first->SetSink(&sink), S_OK);
    ASSERT_TRUE(helper.Load());
    EXPECT_EQ(sink.References(), 0u);
    EXPECT_EQ(helper.Transport(), slot);
    ASSERT_NE(*slot, nullptr);
    EXPECT_EQ((*slot)->AddRef(), 2u);
    (*slot)->Release();

    EXPECT_TRUE(helper.Unload());
    EXPECT_EQ(*slot, nullptr);
    EXPECT_TRUE(helper.Unload());
}

TEST(TamriskHelper, FailsWithoutTheLibraryOrItsExport)
{
    QTemporaryDir empty;
    ASSERT_TRUE(empty.isValid());
    const QString folders[] = {
        empty.path(),  // not there, nor on the system's search path
        QCoreApplication::applicationDirPath() + QStringLiteral("/fixtures/noexport"),
    };
    for (const QString& folder : folders) {
        SCOPED_TRACE(folder.toStdString());
        TTamriskHelper helper(folder);
        EXPECT_FALSE(helper.Load());
        EXPECT_EQ(*helper.Transport(), nullptr);
    }
    // An explicit folder holding the library works like the default.
    TTamriskHelper helper(QCoreApplication::applicationDirPath());
    EXPECT_TRUE(helper.Load());
    EXPECT_NE(*helper.Transport(), nullptr);
}

TEST(TamriskHelper, PrefersACopyInTheProgramFolderOverride)
{
    TTempProgramFolder folder;
    {
        TTamriskHelper helper;
        ASSERT_TRUE(helper.Load());
        EXPECT_EQ(WithTrailingSlash(QFileInfo(helper.LibraryFile()).absolutePath()), ExecutableFolder());
    }
    ASSERT_TRUE(folder.CopyLibrary(QStringLiteral("Tamrisk")));
    TTamriskHelper helper;
    ASSERT_TRUE(helper.Load());
    EXPECT_EQ(QFileInfo(helper.LibraryFile()).absolutePath() + QLatin1Char('/'), folder.Path());
    EXPECT_NE(*helper.Transport(), nullptr);
}

}  // namespace
