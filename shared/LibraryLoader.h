// Loads one of the program's libraries by base name. Every loader of the program looks in
// the same places, in this order: the program folder (the override a test set, then the
// executable's own folder), then the system's search path. A caller may name its own folder
// instead of the program folder.
#pragma once

#include <QLibrary>
#include <QString>
#include <QStringList>

class TLibraryLoader {
public:
    // folder: searched instead of the program folder when not empty.
    explicit TLibraryLoader(QString baseName, QString folder = {});
    TLibraryLoader(const TLibraryLoader&) = delete;
    TLibraryLoader& operator=(const TLibraryLoader&) = delete;

    // Unloads what was loaded, then tries the folders in order and at last the bare name.
    bool Load();
    // Safe to call when nothing is loaded.
    void Unload();
    bool IsLoaded() const { return FLibrary.isLoaded(); }
    // The export, or nullptr when the library is not loaded or has none of that name.
    QFunctionPointer Resolve(const char* symbol);
    // The file name that loaded (a path, or the bare name found on the system's path);
    // empty while nothing is loaded.
    QString FileName() const { return IsLoaded() ? FLibrary.fileName() : QString(); }
    // The folders tried before the system's search path, each with a trailing '/'.
    QStringList Folders() const;

private:
    QString FBaseName;
    QString FFolder;
    QLibrary FLibrary;
};
