// Helpers that need the desktop: opening addresses and files, cursor metrics.
#pragma once

#include <QString>

#include <string_view>

class QCursor;

// Opens a web address (GBK or ASCII text) in the system browser. Only http and https
// addresses with a host are opened: addresses come from the service and settings.
bool OpenUrl(std::string_view address);
// Opens an existing local file with the program the desktop associates with it.
bool OpenLocalFile(const QString& path);

// Pixel rows between the cursor's hot spot and the lowest row of its visible shape, so a hint
// window placed this far below the mouse is not covered. Uses the application's override
// cursor when there is one; a cursor whose shape cannot be read (the system's own shapes)
// gives the system cursor height.
int CursorHeightMargin();
int CursorHeightMargin(const QCursor& cursor);
// The system cursor height: XCURSOR_SIZE when set, else 24 device pixels.
int SystemCursorHeight();
