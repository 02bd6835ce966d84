/*
 * Runs the download service end to end against a loopback HTTP server that has its own thread,
 * with a recording QObject standing in for the caller's window. Each test starts downloads through
 * the fixture's Start helpers. It then pumps the event loop with QTest waits until an end event
 * arrives, and checks the recorded event sequence, the target file on disk and the server's
 * per-target request and close counts. Cancel and release tests sleep the test thread so the
 * worker keeps posting, then check that nothing is delivered afterwards. Every test gets a fresh
 * temporary folder, server, recorder and service.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <set>

#include "engine/DownloadService.h"
#include "tests/engine/DownloadTestSupport.h"

namespace {

// Upper bound for every qWaitFor: long enough that a slow machine passes, short enough that a hang
// still ends the test.
constexpr int WaitMs = 20000;

class DownloadServiceTest : public ::testing::Test {
protected:
    // The QTest waits and the events posted to the recording windows need a QCoreApplication, so
    // it is created once for the whole suite.
    static void SetUpTestSuite() { EnsureApplication(); }

    void SetUp() override
    {
        ASSERT_TRUE(FDir.isValid());
        // A fresh service per test, so running tasks and their ids never carry over between tests.
        FService = TComPtr<IDownLoadService>(new TDownLoadService());
    }

    // Wraps the three strings into path blocks in the order StartDownload takes them: file name,
    // folder, address. The folder goes through QFile::encodeName so it reaches the service in the
    // local 8-bit encoding. The returned id is 0 when the start is refused.
    uint32_t Start(QObject* window, const QByteArray& url, const QString& folder, const char* file = "update.exe")
    {
        return FService->StartDownload(window, MakePathBlock(file), MakePathBlock(QFile::encodeName(folder).constData()),
                                       MakePathBlock(url.constData()));
    }
    // Shorthand for the common case: the fixture's window and folder with the file name
    // update.exe.
    uint32_t Start(const QByteArray& target) { return Start(&FWindow, FServer.Url(target), Folder()); }

    QString Folder() const { return FDir.path(); }
    QString Target() const { return FDir.filePath("update.exe"); }
    QString Temp() const { return FDir.filePath("update.tmp"); }

    // qWaitFor keeps processing events, which is what delivers the posted download events. It
    // returns false after WaitMs, so callers ASSERT on it instead of hanging.
    bool WaitForEnd(const TEventRecorder& window)
    {
        return QTest::qWaitFor(
            [&] { return window.Has(DownloadCompleteMessage) || window.Has(DownloadFailedMessage); }, WaitMs);
    }

    // Members are destroyed in reverse declaration order, so the folder outlives the server and
    // the service that may still write into it.
    QTemporaryDir FDir;
    TTestHttpServer FServer;
    TEventRecorder FWindow;
    TComPtr<IDownLoadService> FService; // released first: cancels whatever still runs
};

// Expects one begin event carrying the announced length, then progress events with strictly rising
// byte counts, then complete with 0. For 200000 bytes, begin carries 200000 and so must the last
// progress event.
TEST_F(DownloadServiceTest, ReplacesTheTargetAndReportsBeginProgressComplete)
{
    WriteWholeFile(Target(), "old version");
    const uint32_t id = Start("/file/200000");
    ASSERT_NE(id, 0u);
    ASSERT_TRUE(WaitForEnd(FWindow));

    const auto& events = FWindow.Events;
    ASSERT_GE(events.size(), 3u);
    EXPECT_EQ(events.front().Message, DownloadBeginMessage);
    EXPECT_EQ(events.front().Param2, 200000);
    EXPECT_EQ(events.back().Message, DownloadCompleteMessage);
    EXPECT_EQ(events.back().Param2, 0);
    int64_t last = 0;
    // Only the events between the first and the last are walked, so with exactly three events the
    // single middle one must be progress.
    for (size_t i = 1; i + 1 < events.size(); ++i) {
        EXPECT_EQ(events[i].Message, DownloadProgressMessage) << "event " << i;
        EXPECT_GT(events[i].Param2, last) << "event " << i;
        last = events[i].Param2;
    }
    EXPECT_EQ(last, 200000);
    for (const auto& event : events)
        EXPECT_EQ(event.TaskId, id);

    EXPECT_EQ(ReadWholeFile(Target()), TTestHttpServer::Body(200000));
    // No update.tmp may remain next to the target once the download has completed.
    EXPECT_FALSE(QFile::exists(Temp()));
}

TEST_F(DownloadServiceTest, FollowsRedirectsIntoAFolderItCreates)
{
    // The folder sub does not exist beforehand. The server answers /redirect with a 302 to
    // /file/5000, so success needs both the redirect followed and the folder created.
    const QString folder = FDir.filePath("sub");
    Start(&FWindow, FServer.Url("/redirect"), folder, "data.bin");
    ASSERT_TRUE(WaitForEnd(FWindow));

    EXPECT_EQ(FWindow.Events.back().Message, DownloadCompleteMessage);
    EXPECT_EQ(FWindow.Events.front().Param2, 5000); // the size announced after the redirect
    EXPECT_EQ(ReadWholeFile(QDir(folder).filePath("data.bin")), TTestHttpServer::Body(5000));
    // A single request for the redirect target shows it was fetched only once.
    EXPECT_EQ(FServer.Requests("/file/5000"), 1);
}

// Every failure reports 6581 once, never 6580, and leaves the file that was there.
TEST_F(DownloadServiceTest, FailuresKeepTheOldFile)
{
    // Most addresses come from the fixture's server. Three need no server: port 1 on loopback
    // where nothing listens, an ftp scheme and an empty address.
    const struct {
        const char* Name;
        QByteArray Url;
    } cases[] = {
        {"not found", FServer.Url("/status/404")},
        {"server error", FServer.Url("/status/500")},
        {"connection dropped mid-body", FServer.Url("/drop")},
        {"nothing listening", "http://127.0.0.1:1/file/10"},
        {"not http", "ftp://127.0.0.1/update.exe"},
        {"no address", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // A fresh recorder per case, so counts from an earlier case don't leak into this one.
        TEventRecorder window;
        // Rewritten on every pass so each case starts from the same old contents.
        WriteWholeFile(Target(), "old version");
        Start(&window, c.Url, Folder());
        ASSERT_TRUE(WaitForEnd(window));
        QTest::qWait(50); // a second failure or a late completion would show up here

        EXPECT_EQ(window.Count(DownloadFailedMessage), 1u);
        EXPECT_FALSE(window.Has(DownloadCompleteMessage));
        EXPECT_EQ(window.Events.back().Message, DownloadFailedMessage);
        EXPECT_EQ(ReadWholeFile(Target()), "old version");
    }
}

TEST_F(DownloadServiceTest, ReportsAFailureWhenTheTemporaryFileCannotBeMade)
{
    const QString notAFolder = FDir.filePath("plain-file");
    WriteWholeFile(notAFolder, "x");
    // A regular file is given as the folder, so nothing can be created inside it. The zero request
    // count below shows the failure comes before any contact with the server.
    Start(&FWindow, FServer.Url("/file/10"), notAFolder);
    ASSERT_TRUE(WaitForEnd(FWindow));
    EXPECT_EQ(FWindow.Events.back().Message, DownloadFailedMessage);
    EXPECT_EQ(FServer.Requests("/file/10"), 0);
}

// Cancelling from the caller or from inside the window's own handler: CancelDownload returns only
// after the worker ended (the task has left the list), the connection is closed and no event
// arrives afterwards, not even one the worker posted just before.
TEST_F(DownloadServiceTest, CancelStopsTheTransferAndSilencesTheTask)
{
    for (const bool fromHandler : {false, true}) {
        SCOPED_TRACE(fromHandler ? "inside the handler" : "from the caller");
        // Both passes route to /stall, but the distinct query strings keep their request and close
        // counts apart.
        const QByteArray target = fromHandler ? "/stall?handler" : "/stall?caller";
        TEventRecorder window;
        WriteWholeFile(Target(), "old version");
        uint32_t id = 0;
        bool cancelled = false;
        if (fromHandler)
            window.OnEvent = [&](const TDownloadRecord& r) {
                if (r.Message == DownloadProgressMessage && !cancelled) {
                    QThread::msleep(100); // the worker keeps posting meanwhile
                    FService->CancelDownload(id);
                    cancelled = true;
                }
            };
        id = Start(&window, FServer.Url(target), Folder());
        ASSERT_TRUE(QTest::qWaitFor([&] { return window.Has(DownloadProgressMessage); }, WaitMs));
        if (!fromHandler) {
            QThread::msleep(100); // the worker keeps posting meanwhile
            FService->CancelDownload(id);
            cancelled = true;
        }
        // Snapshot taken right after the cancel; any later growth would be an event delivered
        // after cancellation.
        const size_t seen = window.Events.size();

        TEventRecorder laterWindow;
        // Starting the same address again must give a new id; an equal id would mean the cancelled
        // task still counts as running.
        const uint32_t again = Start(&laterWindow, FServer.Url(target), Folder());
        EXPECT_NE(again, id) << "the cancelled task is still listed as running";
        EXPECT_TRUE(QTest::qWaitFor([&] { return laterWindow.Has(DownloadProgressMessage); }, WaitMs));
        FService->CancelDownload(again);

        // Two closed connections for this target: the cancelled task's and the second task's.
        EXPECT_TRUE(QTest::qWaitFor([&] { return FServer.Closed(target) == 2; }, WaitMs));
        QTest::qWait(50);
        EXPECT_EQ(window.Events.size(), seen);
        EXPECT_FALSE(window.Has(DownloadFailedMessage));
        EXPECT_EQ(ReadWholeFile(Target()), "old version");
    }
}

TEST_F(DownloadServiceTest, SameAddressWhileRunningReturnsTheRunningTask)
{
    // /gate holds its connection open after 10000 bytes, so the first task is still running when
    // the duplicate start arrives. "/gate?other" shares the route but is a different address, so
    // it gets its own task.
    const uint32_t first = Start("/gate");
    const uint32_t second = Start("/gate");
    const uint32_t other = Start(&FWindow, FServer.Url("/gate?other"), Folder(), "other.bin");
    EXPECT_EQ(second, first);
    EXPECT_NE(other, first);

    // Two begin events, one per distinct address, and none for the duplicate start.
    ASSERT_TRUE(QTest::qWaitFor([&] { return FWindow.Count(DownloadBeginMessage) == 2; }, WaitMs));
    FServer.OpenGate();
    ASSERT_TRUE(QTest::qWaitFor([&] { return FWindow.Count(DownloadCompleteMessage) == 2; }, WaitMs));
    // Counts the exact target "/gate" only, so a second connection from the duplicate start would
    // show here.
    EXPECT_EQ(FServer.Requests("/gate"), 1);

    // Once it has ended, the same address starts a new task.
    const uint32_t later = Start("/gate");
    EXPECT_NE(later, first);
    EXPECT_NE(later, other);
    FService->CancelDownload(later);
}

TEST_F(DownloadServiceTest, CancellingAnUnknownIdChangesNothing)
{
    const uint32_t id = Start("/gate");
    ASSERT_TRUE(QTest::qWaitFor([&] { return FWindow.Has(DownloadBeginMessage); }, WaitMs));
    // Neither id + 1 nor 0 belongs to the running task; the gated transfer must still complete
    // untouched.
    FService->CancelDownload(id + 1);
    FService->CancelDownload(0);
    FServer.OpenGate();
    ASSERT_TRUE(WaitForEnd(FWindow));
    EXPECT_EQ(FWindow.Events.back().Message, DownloadCompleteMessage);
    EXPECT_EQ(ReadWholeFile(Target()), TTestHttpServer::Body(TTestHttpServer::GateSize));

    // Cancelling an id whose task has already ended must also be harmless.
    FService->CancelDownload(id); // has ended: nothing to do
}

// Tasks started back to back (within one millisecond) get distinct ids; releasing the service
// cancels every one, waits for the workers and leaves no event behind.
TEST_F(DownloadServiceTest, ReleasingTheServiceCancelsAndWaitsForEveryTask)
{
    // A set collapses duplicate ids, so the size check of 4 catches any repeat.
    std::set<uint32_t> ids;
    for (int i = 0; i < 4; ++i) {
        const uint32_t id = Start(&FWindow, FServer.Url("/stall?n=" + QByteArray::number(i)), Folder(),
                                  QByteArray("file" + QByteArray::number(i) + ".bin").constData());
        EXPECT_NE(id, 0u);
        ids.insert(id);
    }
    EXPECT_EQ(ids.size(), 4u);
    ASSERT_TRUE(QTest::qWaitFor([&] { return FWindow.Count(DownloadBeginMessage) == 4; }, WaitMs));
    QThread::msleep(100); // the workers keep posting meanwhile

    // The event count is taken immediately after the release, so the later checks pass only if the
    // release itself cancelled the tasks and waited for them.
    FService.Reset();
    const size_t seen = FWindow.Events.size();
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(QTest::qWaitFor([&] { return FServer.Closed("/stall?n=" + QByteArray::number(i)) == 1; }, WaitMs));
    QTest::qWait(50);
    EXPECT_EQ(FWindow.Events.size(), seen);
}

TEST_F(DownloadServiceTest, AWindowDestroyedMidTransferIsNotReached)
{
    // Allocated on the heap so it can be deleted mid-transfer. The test passes if the transfer
    // still writes the file with no crash.
    auto* window = new TEventRecorder;
    Start(window, FServer.Url("/gate"), Folder());
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->Has(DownloadProgressMessage); }, WaitMs));
    delete window;
    FServer.OpenGate();
    // The transfer still completes; its events have nowhere to go.
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(Target()); }, WaitMs));
    QTest::qWait(50);
    EXPECT_EQ(ReadWholeFile(Target()), TTestHttpServer::Body(TTestHttpServer::GateSize));
}

TEST_F(DownloadServiceTest, TheServiceMayBeReleasedInsideAHandler)
{
    // Resets the fixture's pointer inside the handler, so the release happens while the service is
    // delivering an event.
    FWindow.OnEvent = [this](const TDownloadRecord& r) {
        if (r.Message == DownloadProgressMessage)
            FService.Reset();
    };
    Start("/stall");
    // qWaitFor keeps dispatching events until the handler has run and cleared FService.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !FService; }, WaitMs));
    const size_t seen = FWindow.Events.size();
    EXPECT_TRUE(QTest::qWaitFor([&] { return FServer.Closed("/stall") == 1; }, WaitMs));
    QTest::qWait(50);
    EXPECT_EQ(FWindow.Events.size(), seen);
}

TEST_F(DownloadServiceTest, InterfaceAndThreadRules)
{
    // QueryInterface must return the object itself for IDownLoadService and succeed for
    // IInterface. The Release after each successful query balances the reference it handed out.
    void* found = nullptr;
    ASSERT_EQ(FService->QueryInterface(IID_IDownLoadService, &found), S_OK);
    EXPECT_EQ(found, static_cast<void*>(FService.Get()));
    static_cast<IDownLoadService*>(found)->Release();
    ASSERT_EQ(FService->QueryInterface(IID_IInterface, &found), S_OK);
    static_cast<IInterface*>(found)->Release();
    const GUID other = {0x55FCF8AA, 0x526A, 0x44C2, {0x9A, 0xD1, 0x04, 0x0E, 0x07, 0xD6, 0x8A, 0x2A}};
    // An unknown interface id must fail with E_NOINTERFACE and leave the out pointer null.
    EXPECT_EQ(FService->QueryInterface(other, &found), E_NOINTERFACE);
    EXPECT_EQ(found, nullptr);
    EXPECT_EQ(FService->Ping(), 0);

    // Events are handed over in the caller's thread, so a window of another thread is refused.
    QThread elsewhere;
    // The thread is never started. Moving the object only changes its thread affinity, and that is
    // enough for the start to be refused with id 0.
    QObject foreignWindow;
    foreignWindow.moveToThread(&elsewhere);
    EXPECT_EQ(Start(&foreignWindow, FServer.Url("/file/10"), Folder()), 0u);
    QTest::qWait(50);
    // Zero requests show the refusal comes before any connection.
    EXPECT_EQ(FServer.Requests("/file/10"), 0);
}

} // namespace
