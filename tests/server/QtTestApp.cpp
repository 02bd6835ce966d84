/*
 * Creates one QCoreApplication for the whole gtest run through a global environment. Provides
 * WaitUntil, which runs that application's events until a condition holds or a deadline passes.
 */
#include "tests/server/QtTestApp.h"

#include <QDeadlineTimer>

#include <gtest/gtest.h>

namespace {

class TQtEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        // Qt requires argc and argv to stay valid for the application's whole life, so they are
        // statics rather than locals.
        static int argc = 1;
        static char name[] = "devserver_tests";
        static char* argv[] = {name, nullptr};
        FApp = new QCoreApplication(argc, argv);
    }
    void TearDown() override
    {
        delete FApp;
        FApp = nullptr;
    }

private:
    QCoreApplication* FApp = nullptr;
};

[[maybe_unused]] ::testing::Environment* const Env = ::testing::AddGlobalTestEnvironment(new TQtEnvironment);

}  // namespace

bool WaitUntil(const std::function<bool()>& done, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        // Each pass handles events for at most 50 ms and then tests the condition again.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    return true;
}
