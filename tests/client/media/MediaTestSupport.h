// Helpers of the media tests: waiting with the event loop running, counting the process's
// threads and open files, and recording an engine's events.
#pragma once

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QThread>

#include <cmath>
#include <functional>
#include <map>

#include "client/media/AVEngine.h"
#include "client/media/AudioMeters.h"

inline bool PumpUntil(const std::function<bool()>& done, int ms)
{
    QDeadlineTimer deadline(ms);
    while (!done()) {
        if (deadline.hasExpired()) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
    return true;
}

inline void Pump(int ms)
{
    PumpUntil([] { return false; }, ms);
}

inline int ThreadCount()
{
    return int(QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size());
}

inline int OpenFileCount()
{
    return int(QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::Files | QDir::System).size());
}

// What one engine reported.
struct TEngineEvents {
    explicit TEngineEvents(TAVEngine& engine)
    {
        QObject::connect(&engine, &TAVEngine::OnVideoOut, [this] {
            ++Frames;
            CheckThread();
        });
        QObject::connect(&engine, &TAVEngine::OnVolumeOut, [this](quint32 v) {
            ++Levels;
            CheckThread();
            if (v > MaxVolume) MaxVolume = v;
        });
        QObject::connect(&engine, &TAVEngine::OnFFTOut, [this](const qint16* data, quint32 length) {
            TSpectrumData d{};
            for (quint32 i = 0; i < length && i < d.size(); ++i) d[i] = data[i];
            ++Spectra;
            CheckThread();
            ++DominantCount[DominantBar(d)];
        });
    }
    // The bar that was dominant most often over the last reports (-1: silence).
    int Dominant() const
    {
        int best = -1, count = 0;
        for (auto [bar, n] : DominantCount)
            if (bar >= 0 && n > count) best = bar, count = n;
        return best;
    }
    void Reset()
    {
        Frames = Levels = Spectra = 0;
        MaxVolume = 0;
        DominantCount.clear();
    }

    void CheckThread()
    {
        if (QThread::currentThread() != QCoreApplication::instance()->thread()) ++OffThread;
    }

    int OffThread = 0;
    int Frames = 0;
    int Levels = 0;
    int Spectra = 0;
    quint32 MaxVolume = 0;
    std::map<int, int> DominantCount;
};

// The bar the spectrum strip shows a tone in (bars centred every 500 Hz).
inline int BarOf(double hz)
{
    return int(std::lround(hz / 500.0));
}
