// What the benchmarks of the browser views share: waiting for the page, and a main that sets up
// the offscreen browser and the start pages before the benchmarks run.
#pragma once

#include <benchmark/benchmark.h>

#include "client/web/SecureScheme.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QResource>

// Runs the event loop until the condition holds (at most a minute).
template <class Condition>
void Spin(Condition done)
{
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < 60000) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

inline int RunWebBenchmarks(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("QTWEBENGINE_CHROMIUM_FLAGS"))
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--no-sandbox --disable-gpu");
    RegisterSecureWebScheme();
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    QResource::registerResource(QCoreApplication::applicationDirPath() + QStringLiteral("/RoomPages.rcc"));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
