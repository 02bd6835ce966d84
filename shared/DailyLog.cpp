// The daily log file and the debug console lines.
#include "shared/APIUtils.h"
#include "shared/GbkText.h"
#include "shared/ProgramFolder.h"

#include <QDateTime>
#include <QFile>
#include <QLocale>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>

namespace {

// Clock for the stamp and the file name; nullptr falls back to std::time. It is atomic so
// SetLogClock may swap it while other threads are logging.
std::atomic<std::time_t (*)()> gLogClock{nullptr};

std::time_t Now()
{
    auto* clock = gLogClock.load();
    return clock ? clock() : std::time(nullptr);
}

// Loops because write may take fewer bytes than asked. EINTR retries, while an error or a
// zero-byte write drops the rest of the line without notice.
void WriteAll(int fd, const std::string& text)
{
    size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;
        done += static_cast<size_t>(n);
    }
}

} // namespace

void SetLogClock(std::time_t (*clock)()) { gLogClock.store(clock); }

void WriteLog(std::string_view line)
{
    const QDateTime now = QDateTime::fromSecsSinceEpoch(static_cast<qint64>(Now()));
    const QLocale locale = QLocale::system();
    const QString stamp = locale.toString(now.date(), QLocale::ShortFormat) + QLatin1Char(' ') +
                          locale.toString(now.time(), QLocale::LongFormat);

    const QString folder = ProgramFolder() + QStringLiteral("Log");
    // Only month and day name the file, e.g. Log/3-7.log on 7 March, so the same day in later
    // years appends to the same file.
    const QString path = folder + QStringLiteral("/%1-%2.log").arg(now.date().month()).arg(now.date().day());

    std::string text = '[' + ToGbk(stamp) + "] ";
    text.append(line);
    text += "\r\n";

    // One level only, like the folder the program ships with.
    ::mkdir(QFile::encodeName(folder).constData(), 0755);
    // A failed mkdir, including one for a folder that already exists, is ignored; only a failed
    // open drops the line.
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0)
        return;
    // One write per line: with O_APPEND, lines of several processes do not interleave.
    WriteAll(fd, text);
    ::close(fd);
}

void DebugLine(std::string_view line)
{
    // Relative path: the switch file is looked up in the current working directory, not in the
    // program folder.
    if (::access("Debug.txt", F_OK) != 0)
        return;
    // The line is GBK; it is decoded and re-encoded in the local 8-bit encoding before it goes to
    // the console.
    const QByteArray text = FromGbk(line).toLocal8Bit() + '\n';
    std::fwrite(text.constData(), 1, static_cast<size_t>(text.size()), stdout);
    std::fflush(stdout);
}
