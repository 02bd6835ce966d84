// Outside bytes reaching the shared services: stored cipher texts (settings files, Config.dat),
// INI files of any content, and names cut or escaped for display.
#include "shared/AES.h"
#include "shared/APIUtils.h"
#include "shared/GbkText.h"
#include "shared/IniFile.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unistd.h>

namespace {

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

void FuzzCipher(std::string_view data, int keySize)
{
    const std::string key = "fuzz key";
    try {
        const std::string plain = DecipherText(data, key, keySize);
        Check(plain.size() % 16 == 0);
    } catch (const std::runtime_error&) {
    }
    // Whatever the plain text, it comes back in front of its zero padding.
    const std::string hex = EncipherText(data, key, keySize);
    const std::string back = DecipherText(hex, key, keySize);
    Check(back.size() >= data.size() && back.compare(0, data.size(), data) == 0);
    Check(back.find_first_not_of('\0', data.size()) == std::string::npos);
}

const QString& IniPath()
{
    static const QString path = [] {
        std::atexit([] { QFile::remove(IniPath()); });
        // Memory-backed when available: every write of an INI file is synced.
        const QString folder = QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm") : QDir::tempPath();
        return folder + QStringLiteral("/shared_text_fuzzer_%1.ini").arg(static_cast<qint64>(::getpid()));
    }();
    return path;
}

void FuzzIni(std::string_view data)
{
    TIniFile::ParseSections(data);
    {
        QFile file(IniPath());
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return;
        file.write(data.data(), static_cast<qint64>(data.size()));
    }
    TIniFile ini(IniPath());
    for (const std::string& section : ini.ReadSections()) {
        for (const std::string& key : ini.ReadSection(section)) {
            ini.ReadString(section, key, "");
            ini.ReadInteger(section, key, 0);
        }
    }
    // A written value is found again, whatever the file held before. Writes reach the disk
    // with a sync, so only some inputs take this path.
    if (data.size() % 8 == 1) {
        const std::string value(data.substr(0, std::min<size_t>(data.size(), 64)));
        if (ini.WriteString("fuzz", "key", value))
            Check(TIniFile(IniPath()).ValueExists("FUZZ", "KEY"));
    }
}

void FuzzDisplayText(std::string_view data)
{
    const int limit = data.empty() ? 0 : static_cast<unsigned char>(data.front()) % 40;
    const std::string cut = TruncateText(data, limit);
    if (cut != data) {
        Check(cut.size() >= 3 && cut.compare(cut.size() - 3, 3, "...") == 0);
        Check(data.compare(0, cut.size() - 3, cut, 0, cut.size() - 3) == 0);
        Check(static_cast<long long>(cut.size()) - 3 <= std::max(limit - 2, 0));
    }
    const std::string escaped = EscapeHtml(data);
    Check(escaped.find('<') == std::string::npos && escaped.find('>') == std::string::npos);
    Check(escaped.find("\r\n") == std::string::npos);
    const QString text = FromGbk(data);
    ToGbk(text);
    MaskIp(data);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    if (size == 0)
        return 0;
    const std::string_view data(reinterpret_cast<const char*>(bytes) + 1, size - 1);
    switch (bytes[0] % 5) {
    case 0:
    case 1:
    case 2:
        FuzzCipher(data, bytes[0] % 3);
        break;
    case 3:
        FuzzIni(data);
        break;
    default:
        FuzzDisplayText(data);
        break;
    }
    return 0;
}
