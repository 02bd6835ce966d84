// Pieces shared by the programs that drive real windows without a person in
// front of them (the README's pictures, the memory benchmark): boxes are
// printed instead of shown, the hall's hint goes nowhere, and waiting keeps
// the event loop turning.
#pragma once

#include <QEventLoop>
#include <QTimer>

#include <cstdio>
#include <functional>

#include "client/gui/Dialogs.h"
#include "client/room/RoomWindowInf.h"

class TPrintedDialogs : public TDialogs {
public:
    // program: the name the lines start with; answer: what every box returns.
    explicit TPrintedDialogs(const char* program, int answer = BoxOk) : FProgram(program), FAnswer(answer) {}
    int MessageBox(QWidget*, const QString& text, const QString& caption, TBoxIcon, TBoxButtons, bool) override
    {
        std::fprintf(stderr, "%s: box \"%s\": %s\n", FProgram, qPrintable(caption), qPrintable(text));
        return FAnswer;
    }
    int ExecModal(QDialog*) override { return 0; }

private:
    const char* FProgram;
    int FAnswer;
};

class TQuietHost : public IRoomHost {
public:
    void SetHintText(const QString&) override {}
    void HideHint() override {}
};

// Turns the event loop until done() holds or ms have passed (looking every tickMs); done()
// as it is then.
inline bool Wait(const std::function<bool()>& done, int ms, int tickMs = 20)
{
    QEventLoop loop;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, &loop, [&] {
        if (done()) loop.quit();
    });
    tick.start(tickMs);
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    if (!done()) loop.exec();
    return done();
}

inline void Settle(int ms)
{
    Wait([] { return false; }, ms);
}
