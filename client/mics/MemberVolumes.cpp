/*
 * Remembers each member's chosen volume in a map and, when a path was given, also writes it to the
 * "Volumes" section of an ini file, keyed by user id.
 */
#include "client/mics/MemberVolumes.h"

#include <algorithm>
#include <string>

#include "shared/IniFile.h"

namespace {
constexpr char Section[] = "Volumes";
}

TMemberVolumes::TMemberVolumes(QString path)
{
    if (!path.isEmpty()) FFile = std::make_unique<TIniFile>(std::move(path));
}

TMemberVolumes::~TMemberVolumes() = default;

int TMemberVolumes::Volume(uint32_t userId) const
{
    // A value set during this run takes precedence over the file; otherwise the file is read again
    // on each lookup, without caching.
    if (auto it = FVolumes.find(userId); it != FVolumes.end()) return it->second;
    if (!FFile) return Full;
    return std::clamp(FFile->ReadInteger(Section, std::to_string(userId), Full), 0, Full);
}

void TMemberVolumes::SetVolume(uint32_t userId, int volume)
{
    volume = std::clamp(volume, 0, Full);
    FVolumes[userId] = volume;
    if (FFile) FFile->WriteInteger(Section, std::to_string(userId), volume);
}
