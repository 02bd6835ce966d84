// Draws the audio and video wizard on its sound test page and the advanced settings offscreen,
// with generated sound (the meters show a test tone), into two PNGs. Usage:
//   client_avsettings_screenshot <wizard.png> <expert-settings.png>
// Run it against a private sound server (scripts/screenshot_avsettings.sh).
#include <gst/gst.h>

#include <QApplication>
#include <QDeadlineTimer>
#include <QTemporaryDir>
#include <QThread>

#include <cstdio>

#include "client/avsettings/AVWindowsContext.h"
#include "client/avsettings/AVWizardForm.h"
#include "client/avsettings/ExpertSettingsForm.h"
#include "client/media/MediaHub.h"

namespace {

void Pump(int ms)
{
    QDeadlineTimer deadline(ms);
    while (!deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
}

}  // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s <wizard.png> <expert-settings.png>\n", argv[0]);
        return 2;
    }
    gst_init(nullptr, nullptr);
    QTemporaryDir dir;
    TMediaHub hub(dir.filePath(QStringLiteral("AVSet.ini")),
                  std::make_unique<TTestSources>(TTestSources::TSpeaker::Silent, false));
    TAVWindowsContext context(hub);
    context.Sources = [] { return std::make_unique<TGeneratedSources>(); };
    context.UserRegistry = dir.filePath(QStringLiteral("registry.ini"));
    {
        TAVWizardForm wizard(context);
        wizard.show();
        wizard.Next();
        wizard.Next();
        Pump(1000);
        if (!wizard.grab().save(QString::fromLocal8Bit(argv[1]))) {
            std::fprintf(stderr, "cannot write %s\n", argv[1]);
            return 1;
        }
        wizard.reject();
    }
    TfrmExpertSettings settings(context);
    settings.show();
    Pump(1000);
    if (!settings.grab().save(QString::fromLocal8Bit(argv[2]))) {
        std::fprintf(stderr, "cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
