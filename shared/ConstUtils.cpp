#include "shared/ConstUtils.h"

#include "shared/AES.h"
#include "shared/APIUtils.h"
#include "shared/IniFile.h"
#include "shared/ProgramFolder.h"

#include <exception>
#include <iterator>
#include <optional>
#include <string_view>

namespace {

// The built-in key; a deployment may set its own beside its own values.
constexpr std::string_view BuiltInKey = "Vq3#kP9!mZr7&Lx2@Wt5*Hb8$Nd4+Y";
constexpr int KeySize = 2; // 32-byte key
constexpr const char* Section = "Protected";

struct TStoredValue {
    int prefix; // number whose text comes first, or -1
    const char* hex;
};

// Plain texts (the reference server on loopback); docs/protected-strings.md lists the uses.
//   0  http://127.0.0.1:7480/                    home page
//   1  http://127.0.0.1:7480/                    prefix only
//   2  http://127.0.0.1:7480/ht/                 hall button btnHT
//   3  1 + hall/room.html?user=%s&pwd=%s         hall browser: member number, password digest
//   4  0 + recharge.html                         recharge page
//   5  0 + regmanager.html?room=%d&user=%d       room's registration manager button
//   6  1 + register.html?kind=%d&promotion=%d    web registration: kind, promotion number
//   7  1 + weekstar.html                         week-star page
//   8  1 + banner.html                           login window banner
//   9  1 + roompage.html?room=%d                 page loaded when a room window shows
//  10  1 + hall/list                             hall navigation data
//  11  1 + search.html?key=%s&user=%s&pwd=%s     hall search: text, member number, digest
//  12  1 + update/update.exe                     updater program
//  13  0 + forgot.html                           forgotten password
//  14  2 + exchange.html                         exchange page
//  15  0 + help.html                             help page
constexpr TStoredValue BuiltIn[16] = {
    {-1, "1600000000000000CF62B3775913DC7A2B0AFF6468B860465EDB9E4BC13FBAE102C8A6690CE361D0"},
    {-1, "1600000000000000CF62B3775913DC7A2B0AFF6468B860465EDB9E4BC13FBAE102C8A6690CE361D0"},
    {-1, "1900000000000000CF62B3775913DC7A2B0AFF6468B8604607932C00CA7BCC1A505247D20DD48B64"},
    {1, "1D00000000000000D3EE2A0576154B0F97967AE3647331D39805D62FEDB5983631F6E8B9A16C108D"},
    {0, "0D000000000000002976EE4D7DD9ABFDFC73C82618C4F896"},
    {0, "1F000000000000005E7A2B1FD2FC1CEC04DC1463A07F8C431B0ABF2A6B50ED440F9B6A6B90A56F4B"},
    {1, "220000000000000006D9C5E150D06FF8E34764BDE1EB3ACD37D17D07922ECF11F5DBB4E4F92B02DAF8742F59A3EFD9DAE6DF66677665"
        "60D4"},
    {1, "0D000000000000006305A6F2397B7A1813199206AA923FB9"},
    {1, "0B00000000000000B8D666F82FB35016897EA45336F5B9FF"},
    {1, "1500000000000000168C214C4A5116145E0B71AAFA51493EFD6F44668AFFE933CA98F527FE5690E2"},
    {1, "090000000000000008D6DE3DF5E652422CE352B033D1533B"},
    {1, "21000000000000007F82FDF49A61D908EE1D99E68157980F1C1EADE5067E094520403E7AA034C03E410663FDE834FE0E8A90B8BCE43B"
        "C8A1"},
    {1, "11000000000000004C9261068368AAA87BFEC3397D58D2BE6057B1241FB64AA29451BD038DF347AB"},
    {0, "0B000000000000005F1AB8BB83330B8A807A8843D4A3AE42"},
    {2, "0D000000000000005D249CD5626F9F9F8BDEEF132C56B00E"},
    {0, "0900000000000000AC046C9942162CD05359E2B71B12473A"},
};

std::optional<std::string> Decipher(std::string_view hex, std::string_view key)
{
    try {
        return TrimLowChars(DecipherText(hex, key, KeySize));
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// The conversions of a format text ("ds" for "%d...%s"), or nothing when it holds any other
// conversion: callers fill these texts with snprintf-style calls.
std::optional<std::string> Conversions(std::string_view text)
{
    std::string result;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%')
            continue;
        if (i + 1 >= text.size())
            return std::nullopt;
        const char c = text[++i];
        if (c == 'd' || c == 's')
            result += c;
        else if (c != '%')
            return std::nullopt;
    }
    return result;
}

bool IsPrintableAscii(std::string_view text)
{
    for (const char c : text) {
        if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) > 0x7E)
            return false;
    }
    return !text.empty();
}

// The own text of one number: the settings file's value when it deciphers with the file's key
// into printable text with the same conversions as the built-in value, else the built-in one.
std::string OwnText(int number, const TIniFile* settings)
{
    const std::string builtIn = Decipher(BuiltIn[number].hex, BuiltInKey).value_or(std::string());
    if (!settings)
        return builtIn;
    const std::string name = "Value" + std::to_string(number);
    const std::string hex = settings->ReadString(Section, name, "");
    if (hex.empty())
        return builtIn;
    const std::string key = settings->ReadString(Section, "Key", BuiltInKey);
    const auto text = Decipher(hex, key);
    if (text && IsPrintableAscii(*text) && Conversions(*text) == Conversions(builtIn))
        return *text;
    WriteLog(std::string(ProtectedSettingsFile) + ": " + name + " ignored, it does not decipher to a fitting address");
    return builtIn;
}

} // namespace

std::string ProtectedString(int number)
{
    if (number < 0 || number >= static_cast<int>(std::size(BuiltIn)))
        return {};
    std::optional<TIniFile> settings;
    if (const QString path = ResolveProgramPath(QString::fromLatin1(ProtectedSettingsFile)); !path.isEmpty())
        settings.emplace(path);
    const TIniFile* file = settings ? &*settings : nullptr;
    const int prefix = BuiltIn[number].prefix;
    std::string text = prefix >= 0 ? OwnText(prefix, file) : std::string();
    text += OwnText(number, file);
    return text;
}
