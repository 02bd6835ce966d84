// The program folder: where the executable, the libraries and the data files live.
#pragma once

#include <QString>

// The folder with a trailing '/' (an empty text stays empty), ready to have a file name appended.
QString WithTrailingSlash(QString folder);
// The program folder with a trailing '/': the override when one is set, else the executable's folder.
QString ProgramFolder();
// The executable's own folder with a trailing '/', whatever the override.
QString ExecutableFolder();
// Replaces the program folder (tests); an empty text restores the executable's folder.
// A missing trailing '/' is added.
void SetProgramFolder(const QString& folder);
// Resolves a path relative to the program folder the way the original file system did:
// '\' separates folders and each component matches case-insensitively. Absolute paths and
// ".." components are refused. Returns the absolute path of the existing file or folder,
// or an empty text when it does not exist or is refused.
QString ResolveProgramPath(const QString& relative);
