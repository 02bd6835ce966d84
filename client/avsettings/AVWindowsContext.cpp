/*
 * Fills the context's factories with the system implementations: ALSA-backed mixers, preview
 * sources from the hub's devices, camera controls and the per-user registry path. It also finds
 * and starts a desktop volume program.
 */
#include "client/avsettings/AVWindowsContext.h"

#include <QProcess>
#include <QStandardPaths>

#include "client/avsettings/AudioSet.h"
#include "client/media/MediaHub.h"
#include "shared/UserRegistry.h"

QString DesktopVolumeProgram()
{
    // Tries the names in this order and returns the first found on the search path.
    for (const char* name : {"pavucontrol", "pavucontrol-qt", "mate-volume-control", "xfce4-mixer"}) {
        const QString path = QStandardPaths::findExecutable(QString::fromLatin1(name));
        if (!path.isEmpty()) return path;
    }
    return {};
}

TAVWindowsContext::TAVWindowsContext(TMediaHub& hub) : Hub(hub)
{
    Mixers = [](const std::string& sink, const std::string& source) { return SystemMixerBackends(sink, source); };
    // Captures the hub by reference, so the context must not outlive the hub it was built with.
    Sources = [&hub] { return MakePreviewSources(hub.Devices()); };
    VideoControls = [](const std::string& id) { return OpenVideoControls(id); };
    UserRegistry = UserRegistryPath();
    OpenVolumeProgram = [] {
        const QString program = DesktopVolumeProgram();
        // False both when no program is found and when it fails to start.
        return !program.isEmpty() && QProcess::startDetached(program, {});
    };
}
