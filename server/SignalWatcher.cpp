/*
 * Self-pipe: the handler writes each signal number as one byte into a non-blocking pipe. A
 * QSocketNotifier on the read end wakes the event loop, and OnReadable drains every pending byte,
 * emitting Received once per byte. The global WriteEnd is the pipe's write end, and it also marks
 * that a watcher exists.
 */
#include "server/SignalWatcher.h"

#include <QSocketNotifier>

#include <csignal>
#include <fcntl.h>
#include <stdexcept>
#include <unistd.h>

namespace {

volatile sig_atomic_t WriteEnd = -1;

extern "C" void OnSignal(int signalNumber)
{
    // write can change errno, and the interrupted code may still be reading errno, so the handler
    // restores it.
    const int saved = errno;
    const unsigned char byte = static_cast<unsigned char>(signalNumber);
    if (WriteEnd >= 0)
        [[maybe_unused]] ssize_t n = ::write(WriteEnd, &byte, 1);
    errno = saved;
}

}  // namespace

TSignalWatcher::TSignalWatcher(std::initializer_list<int> signalNumbers, QObject* parent)
    : QObject(parent), FSignals(signalNumbers)
{
    if (WriteEnd >= 0)
        throw std::logic_error("only one signal watcher may exist");
    if (::pipe2(FPipe, O_CLOEXEC | O_NONBLOCK) != 0)
        throw std::runtime_error("cannot create the signal pipe");
    WriteEnd = FPipe[1];
    FNotifier = new QSocketNotifier(FPipe[0], QSocketNotifier::Read, this);
    connect(FNotifier, &QSocketNotifier::activated, this, &TSignalWatcher::OnReadable);

    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int s : FSignals)
        ::sigaction(s, &action, nullptr);
}

TSignalWatcher::~TSignalWatcher()
{
    for (int s : FSignals)
        ::signal(s, SIG_DFL);
    WriteEnd = -1;
    ::close(FPipe[0]);
    ::close(FPipe[1]);
}

void TSignalWatcher::OnReadable()
{
    unsigned char byte = 0;
    while (::read(FPipe[0], &byte, 1) == 1)
        emit Received(byte);
}
