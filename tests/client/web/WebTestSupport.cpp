/*
 * Supplies the shared setup for the browser tests. main forces offscreen, sandbox-free Chromium
 * unless the environment already says otherwise, registers the secure scheme before the single
 * QApplication exists, loads the page bundle, and fills a temporary program folder with 16-pixel
 * pictures. TestProfile lazily creates the one profile, parented to the application. main deletes
 * it after the tests and before the folder goes away. WaitUntil and Eval block the caller by
 * polling while the event loop keeps running. ElementCentre is built on Eval.
 */
#include "tests/client/web/WebTestSupport.h"

#include "client/web/SecureScheme.h"
#include "client/web/SecureWebProfile.h"
#include "shared/ProgramFolder.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QResource>
#include <QTemporaryDir>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineView>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Lives from main until after RUN_ALL_TESTS, so the program folder stays valid for every test.
std::unique_ptr<QTemporaryDir> gFolder;
TSecureWebProfile* gProfile = nullptr;

// Parent folders are created first. Each picture is a solid 16x16 square, the width the tests
// check through naturalWidth.
void WritePicture(const QString& relative, QColor colour)
{
    const QString path = gFolder->path() + QLatin1Char('/') + relative;
    QDir().mkpath(QFileInfo(path).absolutePath());
    QImage picture(16, 16, QImage::Format_RGB32);
    picture.fill(colour);
    // Qt writes no GIF; the browser decodes pictures by their content, not their name.
    picture.save(path, "PNG");
}

}  // namespace

TSecureWebProfile& TestProfile()
{
    // Created on first use, which requires qApp to exist already. main deletes it while the
    // application is still alive.
    if (!gProfile) gProfile = new TSecureWebProfile(qApp);
    return *gProfile;
}

QString TestProgramFolder()
{
    return ProgramFolder();
}

// The condition is checked before each 10 ms wait, so a condition that is already true returns at
// once. The timeout is checked only after a false result, so a call can run one wait past
// timeoutMs.
bool WaitUntil(const std::function<bool()>& condition, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > timeoutMs) return false;
        QTest::qWait(10);
    }
    return true;
}

// Blocks until the result callback fires. On timeout it records a non-fatal gtest failure and
// returns an empty QVariant.
QVariant Eval(QWebEngineView& view, const QString& code, int timeoutMs)
{
    bool done = false;
    QVariant result;
    view.page()->runJavaScript(code, QWebEngineScript::ApplicationWorld, [&](const QVariant& value) {
        result = value;
        done = true;
    });
    if (!WaitUntil([&] { return done; }, timeoutMs)) ADD_FAILURE() << "script did not finish: " << code.toStdString();
    return result;
}

QWidget* InputWidget(QWebEngineView& view)
{
    return view.focusProxy() ? view.focusProxy() : &view;
}

QPoint ElementCentre(QWebEngineView& view, const QString& selector, const QString& frameSelector)
{
    // With a frameSelector, the search runs in that iframe's contentDocument. Both selectors are
    // pasted unescaped into single-quoted script strings, so they must not contain a single quote.
    const QString root = frameSelector.isEmpty()
                             ? QStringLiteral("document")
                             : QStringLiteral("document.querySelector('%1').contentDocument").arg(frameSelector);
    const QVariantList centre =
        Eval(view, QStringLiteral("(function(){var r=%1.querySelector('%2').getBoundingClientRect();"
                                  "return [r.left + r.width / 2, r.top + r.height / 2];})()")
                       .arg(root, selector))
            .toList();
    // If nothing matches, the script throws and no two-element list comes back. The result is then
    // a null QPoint, (0, 0).
    if (centre.size() != 2) return {};
    return QPoint(qRound(centre[0].toDouble()), qRound(centre[1].toDouble()));
}

// The test program's main: our scheme before the application, one application for all
// tests, the page bundle registered, a program folder with pictures.
int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // Chromium refuses to run as root inside its sandbox; the tests need no GPU.
    if (qEnvironmentVariableIsEmpty("QTWEBENGINE_CHROMIUM_FLAGS"))
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--no-sandbox --disable-gpu");
    testing::InitGoogleTest(&argc, argv);
    RegisterSecureWebScheme();
    // Qt WebEngine needs shared OpenGL contexts, and the attribute must be set before the
    // QApplication is constructed.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    QResource::registerResource(QCoreApplication::applicationDirPath() + QStringLiteral("/RoomPages.rcc"));

    gFolder = std::make_unique<QTemporaryDir>();
    // The pictures are written after the folder is set, so they land where ProgramFolder() points.
    SetProgramFolder(gFolder->path());
    WritePicture(QStringLiteral("Emotions/7.gif"), Qt::yellow);
    WritePicture(QStringLiteral("VIPEmotions/120.gif"), Qt::magenta);
    WritePicture(QStringLiteral("Seal/234.png"), Qt::red);

    const int result = RUN_ALL_TESTS();
    // The profile is deleted while the application still exists. The program folder is cleared
    // before the temporary directory is removed.
    delete gProfile;
    gProfile = nullptr;
    SetProgramFolder(QString());
    gFolder.reset();
    return result;
}
