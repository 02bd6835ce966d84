// The numbered web addresses of the service, stored enciphered.
#pragma once

#include <string>

// Numbers 0 to 15 give the deciphered address or address format; any other number gives an
// empty text. A file "Protected.ini" in the program folder may replace the key and any of the
// stored values ([Protected] Key=..., Value0=... to Value15=...); see docs/protected-strings.md.
std::string ProtectedString(int number);

// Name of the settings file in the program folder.
inline constexpr const char* ProtectedSettingsFile = "Protected.ini";
