// Our HTML views share one page process, apart from the program, and the switches that
// make it so leave the ones already set alone.
#include <QApplication>
#include <QElapsedTimer>
#include <QResource>
#include <QWebEnginePage>

#include <gtest/gtest.h>

#include <unistd.h>

#include <memory>
#include <vector>

#include "client/desktop/WebProcesses.h"
#include "client/desktop/WebWarmer.h"
#include "client/web/SecurePage.h"
#include "client/web/SecureScheme.h"
#include "client/web/SecureWebProfile.h"

namespace {

// The Chromium switch string given, and the string expected back.
struct TSwitchCase {
    QByteArray Given;
    QByteArray Expected;
};

class WebProcessSwitches : public ::testing::TestWithParam<TSwitchCase> {};

TEST_P(WebProcessSwitches, AddsEachSwitchOnceAndKeepsTheOthers)
{
    // The cases cover an empty list; outer spaces trimmed while the inner double space is kept;
    // one switch already present; all three present in another order, left unchanged; and a longer
    // switch with the same prefix, which does not count as present.
    EXPECT_EQ(WithSharedWebRenderers(GetParam().Given), GetParam().Expected);
}

INSTANTIATE_TEST_SUITE_P(
    Lists, WebProcessSwitches,
    ::testing::Values(
        TSwitchCase{"", "--process-per-site --no-unsandboxed-zygote --enable-low-end-device-mode"},
        TSwitchCase{" --no-sandbox  --disable-gpu ",
                    "--no-sandbox  --disable-gpu --process-per-site --no-unsandboxed-zygote "
                    "--enable-low-end-device-mode"},
        TSwitchCase{"--process-per-site", "--process-per-site --no-unsandboxed-zygote --enable-low-end-device-mode"},
        TSwitchCase{"--enable-low-end-device-mode --no-unsandboxed-zygote --process-per-site",
                    "--enable-low-end-device-mode --no-unsandboxed-zygote --process-per-site"},
        // A longer switch that merely starts like ours is another switch.
        TSwitchCase{"--process-per-site-x", "--process-per-site-x --process-per-site --no-unsandboxed-zygote "
                                            "--enable-low-end-device-mode"}));

// Waits up to 30 s, processing events in 50 ms slices, because starting page processes takes time.
bool WaitUntil(const std::function<bool()>& condition)
{
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        if (clock.elapsed() > 30000) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    return true;
}

TEST(WebProcesses, OurViewsShareOnePageProcessApartFromTheProgram)
{
    TSecureWebProfile profile;
    std::vector<std::unique_ptr<QWebEnginePage>> pages;
    int loaded = 0;
    for (int i = 0; i < 3; ++i) {
        // All three pages share one profile and load the same start page.
        pages.push_back(std::make_unique<QWebEnginePage>(profile.Profile()));
        QObject::connect(pages.back().get(), &QWebEnginePage::loadFinished, [&](bool ok) { loaded += ok ? 1 : 0; });
        pages.back()->load(StartPageUrl(QStringLiteral("probe")));
    }
    ASSERT_TRUE(WaitUntil([&] { return loaded == 3; }));
    // One render process must serve every page, and it must not be the test process itself.
    const qint64 renderer = pages.front()->renderProcessPid();
    EXPECT_GT(renderer, 0);
    EXPECT_NE(renderer, static_cast<qint64>(getpid()));
    for (const auto& page : pages) EXPECT_EQ(page->renderProcessPid(), renderer);
}

TEST(WebProcesses, TheWarmedPageProcessServesTheViewsThatFollow)
{
    TSecureWebProfile profile;
    TWebWarmer warmer(profile, 0);
    EXPECT_EQ(warmer.Page(), nullptr);  // nothing before the event loop comes round
    ASSERT_TRUE(WaitUntil([&] { return warmer.Warm(); }));
    // Records the warmed page's render process for comparison with the page loaded next.
    const qint64 warmed = warmer.Page()->renderProcessPid();
    EXPECT_GT(warmed, 0);

    TSecurePage page(profile);
    bool loaded = false;
    QObject::connect(&page, &QWebEnginePage::loadFinished, [&](bool ok) { loaded = ok; });
    page.LoadStartPage(QStringLiteral("template"));
    ASSERT_TRUE(WaitUntil([&] { return loaded; }));
    EXPECT_EQ(page.renderProcessPid(), warmed);
}

} // namespace

int main(int argc, char** argv)
{
    // Offscreen rendering and these Chromium flags are defaults only: values already set in the
    // environment are kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("QTWEBENGINE_CHROMIUM_FLAGS"))
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--no-sandbox --disable-gpu");
    testing::InitGoogleTest(&argc, argv);
    // These calls run before the QApplication is made.
    RegisterSecureWebScheme();
    ShareWebRenderers();
    // Qt WebEngine needs this attribute set before the application object exists.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    // The chat start pages, registered the way the program registers its resource library.
    QResource::registerResource(QCoreApplication::applicationDirPath() + QStringLiteral("/RoomPages.rcc"));
    return RUN_ALL_TESTS();
}
