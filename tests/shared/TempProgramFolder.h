// A temporary program folder for the duration of a test.
#pragma once

#include "shared/ProgramFolder.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <string>

// Owns a QTemporaryDir and makes it the program folder while it lives, so lookups through
// ProgramFolder see only what a test writes. The destructor clears the override instead of
// restoring a previous one, so nesting two instances leaves the default in place once the inner
// one goes.
class TTempProgramFolder {
public:
    TTempProgramFolder() { SetProgramFolder(FDir.path()); }
    ~TTempProgramFolder() { SetProgramFolder(QString()); }

    // With no argument the result is the folder itself, ending in '/'.
    QString Path(const QString& relative = QString()) const { return FDir.path() + QLatin1Char('/') + relative; }

    void Write(const QString& relative, const std::string& bytes) const
    {
        const QString path = Path(relative);
        // Missing parent folders are created first, so nested relative paths can be written.
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write(bytes.data(), static_cast<qint64>(bytes.size()));
    }

    // Copies lib<baseName>.so of the executable's folder into this folder; true when done.
    bool CopyLibrary(const QString& baseName) const
    {
        const QString file = QStringLiteral("lib%1.so").arg(baseName);
        // canonicalFilePath is empty when the source does not exist, which turns a missing library
        // into false; QFile::copy also fails if the target already exists.
        const QString source = QFileInfo(ExecutableFolder() + file).canonicalFilePath();
        return !source.isEmpty() && QFile::copy(source, Path(file));
    }

    std::string Read(const QString& relative) const
    {
        QFile file(Path(relative));
        if (!file.open(QIODevice::ReadOnly))
            return "<missing>";
        const QByteArray bytes = file.readAll();
        return std::string(bytes.constData(), static_cast<size_t>(bytes.size()));
    }

private:
    QTemporaryDir FDir;
};
