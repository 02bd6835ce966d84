// Turns SIGINT/SIGTERM into a Qt signal on the event loop (self-pipe), so
// shutdown runs as ordinary code instead of inside a signal handler.
#pragma once

#include <QObject>

#include <initializer_list>
#include <vector>

class QSocketNotifier;

class TSignalWatcher : public QObject {
    Q_OBJECT
public:
    // Only one watcher may exist at a time.
    explicit TSignalWatcher(std::initializer_list<int> signalNumbers, QObject* parent = nullptr);
    ~TSignalWatcher() override;

signals:
    void Received(int signalNumber);

private:
    void OnReadable();

    int FPipe[2] = {-1, -1};
    QSocketNotifier* FNotifier = nullptr;
    std::vector<int> FSignals;
};
