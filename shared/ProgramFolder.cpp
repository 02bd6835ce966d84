/*
 * Holds the folder the program's files live in: an override under a mutex, or else the
 * executable's folder, each with a trailing slash. ResolveProgramPath turns a relative name
 * written with either slash kind into an existing path under that folder. When the exact spelling
 * is missing it matches each part case-insensitively. It returns empty for absolute names, any
 * "..", or a part that cannot be found.
 */
#include "shared/ProgramFolder.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

#include <mutex>

namespace {

// Guards gFolderOverride, which ProgramFolder reads and SetProgramFolder writes.
std::mutex gFolderLock;
QString gFolderOverride;

bool IsAbsoluteText(const QString& path)
{
    // "C:" style drive names count as absolute too: they never name a file under the folder.
    return path.startsWith(QLatin1Char('/')) ||
           (path.size() >= 2 && path.at(1) == QLatin1Char(':') && path.at(0).isLetter());
}

} // namespace

QString WithTrailingSlash(QString folder)
{
    if (!folder.isEmpty() && !folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder;
}

QString ExecutableFolder()
{
    // /proc/self/exe works before (and without) a QCoreApplication.
    static const QString folder = [] {
        QString path = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
        return WithTrailingSlash(path.isEmpty() ? QDir::currentPath() : QFileInfo(path).absolutePath());
    }();
    return folder;
}

QString ProgramFolder()
{
    {
        std::lock_guard lock(gFolderLock);
        // An empty override means none, and SetProgramFolder("") stores empty, because
        // WithTrailingSlash leaves empty text alone.
        if (!gFolderOverride.isEmpty())
            return gFolderOverride;
    }
    return ExecutableFolder();
}

void SetProgramFolder(const QString& folder)
{
    std::lock_guard lock(gFolderLock);
    gFolderOverride = WithTrailingSlash(folder);
}

QString ResolveProgramPath(const QString& relative)
{
    QString path = relative;
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (path.isEmpty() || IsAbsoluteText(path))
        return {};

    // Any ".." is refused, even "a/../b", which would stay inside the folder; empty parts from
    // "a//b" are skipped.
    const QStringList parts = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (const QString& part : parts) {
        if (part == QLatin1String(".."))
            return {};
    }

    QString current = ProgramFolder();
    if (current.endsWith(QLatin1Char('/')))
        current.chop(1);
    for (const QString& part : parts) {
        if (part == QLatin1String("."))
            continue;
        const QString exact = current + QLatin1Char('/') + part;
        if (QFileInfo::exists(exact)) {
            current = exact;
            continue;
        }
        // Sorted listing, so the same name is chosen every time when several spellings exist.
        const QStringList entries = QDir(current).entryList(
            QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
        QString found;
        for (const QString& entry : entries) {
            if (entry.compare(part, Qt::CaseInsensitive) == 0) {
                found = entry;
                break;
            }
        }
        // Each part, the last one included, must exist. Example: "Data\\Map.ini" with only
        // data/map.ini on disk resolves to <folder>/data/map.ini.
        if (found.isEmpty())
            return {};
        current += QLatin1Char('/') + found;
    }
    return current;
}
