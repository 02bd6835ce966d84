/*
 * Builds a candidate path for each search folder, adds the bare base name last so the system's
 * search path is tried, and loads the first candidate QLibrary accepts. With no caller folder,
 * Folders gives the program folder followed by the executable's folder.
 */
#include "shared/LibraryLoader.h"

#include "shared/ProgramFolder.h"

#include <utility>

TLibraryLoader::TLibraryLoader(QString baseName, QString folder)
    : FBaseName(std::move(baseName)), FFolder(WithTrailingSlash(std::move(folder)))
{
}

QStringList TLibraryLoader::Folders() const
{
    if (!FFolder.isEmpty())
        return {FFolder};
    QStringList folders{ProgramFolder()};
    const QString own = ExecutableFolder();
    // Without a test override both folders are the same, and this keeps that folder from being
    // tried twice.
    if (!folders.contains(own))
        folders << own;
    return folders;
}

bool TLibraryLoader::Load()
{
    Unload();
    QStringList candidates;
    for (const QString& folder : Folders())
        candidates << folder + FBaseName;
    candidates << FBaseName;
    for (const QString& name : std::as_const(candidates)) {
        FLibrary.setFileName(name);
        if (FLibrary.load())
            return true;
    }
    return false;
}

void TLibraryLoader::Unload()
{
    if (FLibrary.isLoaded())
        FLibrary.unload();
}

QFunctionPointer TLibraryLoader::Resolve(const char* symbol)
{
    return IsLoaded() ? FLibrary.resolve(symbol) : nullptr;
}
