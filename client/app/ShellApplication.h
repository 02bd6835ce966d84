// The application object of the windowed program. An error escaping any event
// handler is written to the daily log and otherwise ignored: the member never
// sees an error dialog.
#pragma once

#include <QApplication>

class TShellApplication : public QApplication {
public:
    TShellApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;

    // Also logs errors that end the program (std::terminate).
    static void InstallTerminateHandler();
};
