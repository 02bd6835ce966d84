/*
 * Merges the renderer-sharing browser switches into the QTWEBENGINE_CHROMIUM_FLAGS environment
 * variable, keeping any switch already there and adding none twice.
 */
#include "client/desktop/WebProcesses.h"

#include <QList>
#include <QtGlobal>

namespace {

constexpr char SwitchesVariable[] = "QTWEBENGINE_CHROMIUM_FLAGS";
constexpr const char* SharedRendererSwitches[] = {"--process-per-site", "--no-unsandboxed-zygote",
                                                 "--enable-low-end-device-mode"};

} // namespace

QByteArray WithSharedWebRenderers(const QByteArray& switches)
{
    QByteArray result = switches.trimmed();
    // Example: " --foo  " is trimmed to "--foo", and the three switches are then appended after
    // single blanks.
    const QList<QByteArray> present = result.simplified().split(' ');
    for (const char* wanted : SharedRendererSwitches) {
        if (present.contains(wanted)) continue;
        if (!result.isEmpty()) result += ' ';
        result += wanted;
    }
    return result;
}

void ShareWebRenderers()
{
    qputenv(SwitchesVariable, WithSharedWebRenderers(qgetenv(SwitchesVariable)));
}
