/*
 * Keeps exceptions thrown while Qt delivers an event from ending the program: notify wraps the
 * base dispatch and writes the exception's text, or a fixed message, to the log through WriteLog.
 * InstallTerminateHandler covers what still reaches std::terminate, logging the active exception
 * before aborting.
 */
#include "client/app/ShellApplication.h"

#include <cstdlib>
#include <exception>

#include "shared/APIUtils.h"

TShellApplication::TShellApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool TShellApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& e) {
        WriteLog(e.what());
    } catch (...) {
        WriteLog("Unknown error");
    }
    // Reached only after an exception was logged; the event then counts as not handled.
    return false;
}

void TShellApplication::InstallTerminateHandler()
{
    std::set_terminate([] {
        std::exception_ptr current = std::current_exception();
        try {
            // With no active exception, because terminate was called directly, nothing is rethrown
            // and the fixed message is logged instead.
            if (current) std::rethrow_exception(current);
            WriteLog("Program terminated");
        } catch (const std::exception& e) {
            WriteLog(e.what());
        } catch (...) {
            WriteLog("Unknown error");
        }
        std::abort();
    });
}
