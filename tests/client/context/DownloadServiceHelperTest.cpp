/*
 * Checks TDownloadServiceHelper, which loads a download library and hands out its
 * IDownLoadService. Each test opens a helper and asserts that Service() is non-null only after a
 * successful Open() and null again after Close(). Downloads go to a local TTestHttpServer, and
 * their events are recorded by a TEventRecorder passed in as the window. Other tests cover a
 * missing library or export, the trace printed to stdout, and the choice between the executable
 * folder and a program folder override.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <string>

#include "client/context/DownloadServiceHelper.h"
#include "tests/engine/DownloadTestSupport.h"
#include "tests/shared/TempProgramFolder.h"

namespace {

class DownloadServiceHelperTest : public ::testing::Test {
protected:
    // Runs once before the suite's first test rather than once per test.
    static void SetUpTestSuite() { EnsureApplication(); }
};

TEST_F(DownloadServiceHelperTest, DownloadsThroughTheLibrarysService)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    TTestHttpServer server;
    TEventRecorder window;
    TDownloadServiceHelper helper;

    ASSERT_TRUE(helper.Open());
    ASSERT_NE(helper.Service(), nullptr);
    // A live service answers Ping with 0.
    EXPECT_EQ(helper.Service()->Ping(), 0);
    // Opening again replaces the service with a working new one.
    ASSERT_TRUE(helper.Open());
    // Only the service from the second Open is used from here on.
    IDownLoadService* service = helper.Service();
    ASSERT_NE(service, nullptr);

    // The recorder receives the events, followed by the file name, the target folder and the URL.
    // The returned task id is later matched against the last recorded event.
    const uint32_t id = service->StartDownload(&window, MakePathBlock("update.exe"),
                                               MakePathBlock(QFile::encodeName(dir.path()).constData()),
                                               MakePathBlock(server.Url("/file/30000").constData()));
    // qWaitFor keeps processing events while it polls, for up to 20000 ms, so the recorder can
    // receive the library's messages.
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.Has(DownloadCompleteMessage); }, 20000));
    EXPECT_EQ(window.Events.front().Message, DownloadBeginMessage);
    EXPECT_EQ(window.Events.back().TaskId, id);
    // The same number appears in the URL and in Body(30000), so the saved file must equal the
    // served body byte for byte.
    EXPECT_EQ(ReadWholeFile(dir.filePath("update.exe")), TTestHttpServer::Body(30000));

    EXPECT_TRUE(helper.Close());
    EXPECT_EQ(helper.Service(), nullptr);
}

TEST_F(DownloadServiceHelperTest, ClosingWithARunningDownloadStopsIt)
{
    QTemporaryDir dir;
    TTestHttpServer server;
    TEventRecorder window;
    TDownloadServiceHelper helper;
    ASSERT_TRUE(helper.Open());
    helper.Service()->StartDownload(&window, MakePathBlock("update.exe"),
                                    MakePathBlock(QFile::encodeName(dir.path()).constData()),
                                    MakePathBlock(server.Url("/stall").constData()));
    // Waiting for a progress message makes sure the transfer is really running before Close.
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.Has(DownloadProgressMessage); }, 20000));

    // Releases the service and unloads the library: nothing of the download may go on. The
    // library itself stays mapped once loaded (an engine may be freed from inside its own call),
    // so what is checked is that the transfer stopped and no report follows.
    helper.Close();
    // Counts the events as they stand right after Close, for comparison below.
    const size_t seen = window.Events.size();
    // Exactly one connection to the stalling path must be closed by the server side.
    EXPECT_TRUE(QTest::qWaitFor([&] { return server.Closed("/stall") == 1; }, 20000));
    // A short extra wait gives any late report a chance to arrive before the count is compared.
    QTest::qWait(50);
    EXPECT_EQ(window.Events.size(), seen);
}

TEST_F(DownloadServiceHelperTest, MissingLibraryOrExportLeavesNoService)
{
    // A library that does not exist, and one that exists without the export.
    for (const char* name : {"NoSuchLibraryAnywhere", "Qt6Core"}) {
        SCOPED_TRACE(name);
        // The constructor takes the library name; the default-constructed helpers elsewhere use
        // their own default library.
        TDownloadServiceHelper helper{QString::fromLatin1(name)};
        EXPECT_FALSE(helper.Open());
        EXPECT_EQ(helper.Service(), nullptr);
    }
}

TEST_F(DownloadServiceHelperTest, WritesItsProgressLinesToTheDebugConsole)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The empty Debug.txt in the working folder is the only setup before the stdout capture.
    WriteWholeFile(dir.filePath("Debug.txt"), "");
    const QString previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(dir.path()));

    testing::internal::CaptureStdout();
    {
        TDownloadServiceHelper helper;
        helper.Open();
        helper.Close();
    }
    const std::string output = testing::internal::GetCapturedStdout();
    // The previous working folder is restored so later tests are unaffected.
    QDir::setCurrent(previous);

    // In order: construction, Open closing before creating, the explicit Close, a further close
    // during destruction, and the destructor's own line.
    EXPECT_EQ(output,
              "TDownLoadServiceHelper.Create called\n"
              "TDownLoadServiceHelper.CloseInstance() successed\n"
              "TDownLoadServiceHelper.CreateInstance successed\n"
              "TDownLoadServiceHelper.CloseInstance() successed\n"
              "TDownLoadServiceHelper.CloseInstance() successed\n"
              "TDownLoadServiceHelper.Destroy called\n");
}

TEST_F(DownloadServiceHelperTest, PrefersACopyInTheProgramFolderOverride)
{
    // The program folder starts empty here, so the first helper loads the copy next to the
    // executable.
    TTempProgramFolder folder;
    {
        TDownloadServiceHelper helper;
        ASSERT_TRUE(helper.Open());
        EXPECT_EQ(WithTrailingSlash(QFileInfo(helper.LibraryFile()).absolutePath()), ExecutableFolder());
    }
    // After the library is copied into the folder, a new helper must take that copy instead.
    ASSERT_TRUE(folder.CopyLibrary(QStringLiteral("Pellwort")));
    TDownloadServiceHelper helper;
    ASSERT_TRUE(helper.Open());
    // absolutePath() has no trailing slash, so one is appended to compare with folder.Path().
    EXPECT_EQ(QFileInfo(helper.LibraryFile()).absolutePath() + QLatin1Char('/'), folder.Path());
    ASSERT_NE(helper.Service(), nullptr);
    EXPECT_EQ(helper.Service()->Ping(), 0);
}

} // namespace
