/*
 * Reads and writes the "AVSet" section of the INI file named at construction, opening the file
 * anew in every call, so nothing is cached between calls and another writer's change is seen at
 * once. Each device kind maps to a pair of keys, an index and an id. Getters supply defaults for
 * absent keys. Setters return false when a write fails and log the path.
 */
#include "client/media/AVSettings.h"

#include "shared/APIUtils.h"
#include "shared/IniFile.h"
#include "shared/ProgramFolder.h"

namespace {

constexpr std::string_view Section = "AVSet";

struct TKeys {
    std::string_view Index;
    std::string_view Id;
};

// Speaker, and any value outside the enum, falls through to the audio output keys.
TKeys KeysOf(TDeviceKind kind)
{
    switch (kind) {
    case TDeviceKind::Camera: return {"VideoDrvIndex", "VideoDrvId"};
    case TDeviceKind::Microphone: return {"AudioInDrvIndex", "AudioInDrvId"};
    case TDeviceKind::Speaker: break;
    }
    return {"AudioOutDrvIndex", "AudioOutDrvId"};
}

}  // namespace

TAVSettings::TAVSettings(QString path) : FPath(std::move(path)) {}

QString TAVSettings::DefaultPath()
{
    return ProgramFolder() + QStringLiteral("AVSet.ini");
}

TDeviceChoice TAVSettings::Device(TDeviceKind kind) const
{
    const TIniFile ini(FPath);
    const TKeys keys = KeysOf(kind);
    TDeviceChoice c;
    // Stored depends only on whether the index key is present, so an id key written without an
    // index still reads as nothing stored.
    c.Stored = ini.ValueExists(Section, keys.Index);
    // An absent index reads as 0, the first device in the list.
    c.Index = ini.ReadInteger(Section, keys.Index, 0);
    c.Id = ini.ReadString(Section, keys.Id, "");
    return c;
}

bool TAVSettings::SetDevice(TDeviceKind kind, const TDeviceChoice& choice)
{
    TIniFile ini(FPath);
    const TKeys keys = KeysOf(kind);
    // The && stops early, so when the index cannot be written the id is left as it was. An empty
    // id deletes any old id key, so a stale id cannot redirect the lookup to another device; when
    // no id key exists, nothing is written for it.
    const bool ok = ini.WriteInteger(Section, keys.Index, choice.Index)
                    && (choice.Id.empty() ? (!ini.ValueExists(Section, keys.Id) || ini.DeleteKey(Section, keys.Id))
                                          : ini.WriteString(Section, keys.Id, choice.Id));
    if (!ok) WriteLog("AVSet.ini cannot be written: " + FPath.toStdString());
    return ok;
}

TMediaProfileKind TAVSettings::Profile() const
{
    const TIniFile ini(FPath);
    // When the stored name yields no profile, or the key is absent, the result is Speech.
    return ProfileFromName(ini.ReadString(Section, "Profile", "speech")).value_or(TMediaProfileKind::Speech);
}

bool TAVSettings::SetProfile(TMediaProfileKind kind)
{
    TIniFile ini(FPath);
    const bool ok = ini.WriteString(Section, "Profile", ProfileName(kind));
    if (!ok) WriteLog("AVSet.ini cannot be written: " + FPath.toStdString());
    return ok;
}

TRecordInputs TAVSettings::RecordInputs() const
{
    const TIniFile ini(FPath);
    TRecordInputs r;
    // Absent keys mean the microphone is on and the monitor is off.
    r.Microphone = ini.ReadBool(Section, "RecordMicrophone", true);
    r.Monitor = ini.ReadBool(Section, "RecordMonitor", false);
    return r;
}

bool TAVSettings::SetRecordInputs(const TRecordInputs& inputs)
{
    TIniFile ini(FPath);
    const bool ok = ini.WriteBool(Section, "RecordMicrophone", inputs.Microphone)
                    && ini.WriteBool(Section, "RecordMonitor", inputs.Monitor);
    if (!ok) WriteLog("AVSet.ini cannot be written: " + FPath.toStdString());
    return ok;
}

namespace {

// The order must match the field pointer arrays in both DspSwitches and SetDspSwitches, which
// index all three together.
constexpr std::string_view DspKeys[] = {"EchoCancel", "NoiseSuppression", "GainControl"};

}  // namespace

TDspSwitches TAVSettings::DspSwitches() const
{
    const TIniFile ini(FPath);
    TDspSwitches d;
    std::optional<bool>* fields[] = {&d.EchoCancel, &d.NoiseSuppression, &d.GainControl};
    for (int i = 0; i < 3; ++i) {
        // A value other than 0 or 1 counts as never switched.
        const int v = ini.ReadInteger(Section, DspKeys[i], -1);
        // An absent key reads as -1, which leaves the optional unset.
        if (v == 0 || v == 1) *fields[i] = v == 1;
    }
    return d;
}

bool TAVSettings::SetDspSwitches(const TDspSwitches& switches)
{
    TIniFile ini(FPath);
    const std::optional<bool>* fields[] = {&switches.EchoCancel, &switches.NoiseSuppression, &switches.GainControl};
    bool ok = true;
    for (int i = 0; i < 3; ++i) {
        // A set switch is written, and an unset one has its key deleted so the profile's setting
        // applies again. Because the call comes before && ok, every key is attempted even after an
        // earlier failure.
        if (*fields[i]) ok = ini.WriteBool(Section, DspKeys[i], **fields[i]) && ok;
        else if (ini.ValueExists(Section, DspKeys[i])) ok = ini.DeleteKey(Section, DspKeys[i]) && ok;
    }
    if (!ok) WriteLog("AVSet.ini cannot be written: " + FPath.toStdString());
    return ok;
}
