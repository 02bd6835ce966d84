// The per-user settings store that takes the place of the registry key "\Software\ChatRoom":
// an INI file in the user's configuration folder ($XDG_CONFIG_HOME or ~/.config).
#pragma once

#include <QString>

inline constexpr const char* UserRegistrySection = "ChatRoom";

// "<config folder>/ChatRoom/registry.ini"; the folder is created when missing.
QString UserRegistryPath();
