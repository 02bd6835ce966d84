// The browser's process model for our HTML views. Every view loads from our own scheme, so
// they may share one renderer process: one page process per site instead of one per view,
// still apart from the program. The unsandboxed helper zygote is not started either: the
// network and GPU work of our views already runs inside the program.
#pragma once

#include <QByteArray>

// The browser switches above added to a switch list, each once, the list's own kept.
QByteArray WithSharedWebRenderers(const QByteArray& switches);

// Applies them to the browser's switch variable; call before the application object.
void ShareWebRenderers();
