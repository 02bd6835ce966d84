// What the settings windows work with: the program's media hub and the makers of the mixer,
// the device trials and the camera's picture controls (tests replace them).
#pragma once

#include <QString>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "client/avsettings/MixerBackend.h"
#include "client/avsettings/PreviewSources.h"
#include "client/avsettings/VideoControls.h"

class TMediaHub;

struct TAVWindowsContext {
    explicit TAVWindowsContext(TMediaHub& hub);

    TMediaHub& Hub;
    // The mixer of a speaker and a microphone (their ids; empty: the defaults).
    std::function<std::vector<std::unique_ptr<IMixerBackend>>(const std::string& sink, const std::string& source)> Mixers;
    std::function<std::unique_ptr<IPreviewSources>()> Sources;
    std::function<std::unique_ptr<IVideoControls>(const std::string& cameraId)> VideoControls;
    // The per-user store that also keeps the chosen camera.
    QString UserRegistry;
    // Starts the desktop's own volume program; false when none is installed.
    std::function<bool()> OpenVolumeProgram;
};

// The first volume program found on the path, empty when none.
QString DesktopVolumeProgram();
