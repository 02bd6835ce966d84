// The browser's process model for our HTML views. Every view loads from our own scheme, so
// they may share one renderer process: one page process per site instead of one per view,
// still apart from the program. The zygote of the unsandboxed helpers is not kept either:
// the few helpers it would serve (the GPU process, where there is one) start on their own.
// The browser is also told to keep its memory low as on a small device: our pages are short
// chat panes that need none of its caches for large sites (it saves a few MiB per window in
// the page process and looks and runs the same).
#pragma once

#include <QByteArray>

// The browser switches above added to a switch list, each once, the list's own kept.
QByteArray WithSharedWebRenderers(const QByteArray& switches);

// Applies them to the browser's switch variable; call before the application object.
void ShareWebRenderers();
