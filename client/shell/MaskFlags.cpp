/*
 * Holds ten on/off message masks in memory, loaded from and written back to the "MaskOff" section
 * of one config file. SetFile must come first to bind the file; until then, or with an empty path,
 * Set only changes memory.
 */
#include "client/shell/MaskFlags.h"

#include "shared/IniFile.h"

namespace {
constexpr const char* Keys[TMaskFlags::Count] = {
    "PublicChat", "PrivateChat", "UserEL", "Gift", "GiftTipInLaba",
    "GiftTipInPrivate", "PropSound", "PropShake", "LuxuryGiftInPrivate", "LuckWinning",
};
}  // namespace

const char* TMaskFlags::KeyName(int index)
{
    return index >= 0 && index < Count ? Keys[index] : "";
}

void TMaskFlags::SetFile(const QString& configPath)
{
    FFile = configPath;
    // Flags are cleared before reading, so an empty path, or a key the file lacks, reads as not
    // hidden.
    FFlags.fill(false);
    if (FFile.isEmpty()) return;
    TIniFile ini(FFile);
    // Only the exact value "1" hides; any other stored text reads as false.
    for (int i = 0; i < Count; ++i) FFlags[i] = ini.ReadString("MaskOff", Keys[i], "0") == "1";
}

bool TMaskFlags::Get(int index) const
{
    return index >= 0 && index < Count && FFlags[index];
}

void TMaskFlags::Set(int index, bool hidden)
{
    if (index < 0 || index >= Count) return;
    FFlags[index] = hidden;
    // Every Set rewrites just its own key, opening the file anew each time.
    if (!FFile.isEmpty()) TIniFile(FFile).WriteString("MaskOff", Keys[index], hidden ? "1" : "0");
}
