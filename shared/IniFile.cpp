/*
 * Wraps a SimpleIni parse of one file, kept in TData behind FData, with a comparator that folds
 * ASCII case only on bytes that start a character. Every read calls Refresh first, which stats the
 * file and reparses it only when its stamp or its bytes changed. Every write calls Refresh,
 * changes the parsed data, then calls Save. Save rewrites the whole file atomically and records
 * the new stamp and bytes, so the following Refresh does not parse the program's own write again.
 */
#include "shared/IniFile.h"

#include "shared/GbkText.h"

#define SI_NO_CONVERSION
#define SI_IMPLEMENTATION
#include <SimpleIni.h>

#include <QFile>
#include <QSaveFile>

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <ctime>

namespace {

// ASCII case-insensitive ordering that leaves the second byte of a GBK character alone:
// trail bytes 0x41-0x5A are not letters, so two different characters must not fold together.
struct TGbkNoCase {
    // A trail byte is compared raw because trail is set only after a lead byte that matched on
    // both sides. Example: 0x81 0x41 against 0x81 0x61 stays different, since 0x41 < 0x61 and
    // neither is folded.
    bool operator()(const char* left, const char* right) const
    {
        auto l = reinterpret_cast<const unsigned char*>(left);
        auto r = reinterpret_cast<const unsigned char*>(right);
        bool trail = false;
        for (; *l && *r; ++l, ++r) {
            unsigned a = *l, b = *r;
            if (!trail) {
                if (a >= 'A' && a <= 'Z') a += 'a' - 'A';
                if (b >= 'A' && b <= 'Z') b += 'a' - 'A';
            }
            if (a != b)
                return a < b;
            // Equal bytes: both texts are at the same point of the same character.
            trail = !trail && IsGbkLead(*l);
        }
        // One text ended at a point where all earlier bytes matched: the left is less only when it
        // is the shorter one, and two equal texts give false.
        return *r != 0;
    }
};

using TSimpleIni = CSimpleIniTempl<char, TGbkNoCase, SI_ConvertA<char>>;

// exists is false for a missing path or one that is not a regular file; the other fields then stay
// zero, so two missing stamps compare equal.
struct TStamp {
    bool exists = false;
    dev_t dev = 0;
    ino_t ino = 0;
    off_t size = 0;
    timespec mtime{};

    bool operator==(const TStamp& o) const
    {
        return exists == o.exists && dev == o.dev && ino == o.ino && size == o.size &&
               mtime.tv_sec == o.mtime.tv_sec && mtime.tv_nsec == o.mtime.tv_nsec;
    }
};

TStamp StampOf(const QString& path)
{
    TStamp stamp;
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) == 0 && S_ISREG(st.st_mode)) {
        stamp.exists = true;
        stamp.dev = st.st_dev;
        stamp.ino = st.st_ino;
        stamp.size = st.st_size;
        stamp.mtime = st.st_mtim;
    }
    return stamp;
}

// Unicode conversion is off, so GBK bytes pass through untouched. Each key holds one value.
// SetSpaces(false) writes "key=value" with no spaces around '='.
void NewIni(TSimpleIni& ini)
{
    ini.Reset();
    ini.SetUnicode(false);
    ini.SetMultiKey(false);
    ini.SetMultiLine(false);
    ini.SetSpaces(false);
}

// Accepts an optional sign, then "0x", "0X" or "$" for hexadecimal, then digits that must fill the
// rest. "$FF" gives 255; "0x" alone is read in base 10 and fails on the 'x'; "-" alone fails as
// empty.
bool ParseInteger(std::string_view text, int& out)
{
    bool negative = false;
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    int base = 10;
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        base = 16;
        text.remove_prefix(2);
    } else if (text.size() > 1 && text[0] == '$') {
        base = 16;
        text.remove_prefix(1);
    }
    if (text.empty())
        return false;
    long long value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    if (ec != std::errc() || end != text.data() + text.size())
        return false;
    // The sign is applied before the 32-bit wrap, so "-0xFFFFFFFF" becomes -4294967295 and is
    // refused by the range check below.
    if (negative)
        value = -value;
    // Hexadecimal texts may spell the 32-bit pattern of a negative number.
    if (base == 16 && value > INT32_MAX && value <= static_cast<long long>(UINT32_MAX))
        value = static_cast<int32_t>(static_cast<uint32_t>(value));
    // Decimal values outside int, such as 3000000000, fail here, and the caller falls back to its
    // default.
    if (value < INT32_MIN || value > INT32_MAX)
        return false;
    out = static_cast<int>(value);
    return true;
}

// The list is taken by value, so sorting it by load order leaves the caller's copy alone. The
// names are copied out because pItem points into the parser's storage.
template <class TList>
std::vector<std::string> InFileOrder(TList list)
{
    list.sort(typename TSimpleIni::Entry::LoadOrder());
    std::vector<std::string> names;
    names.reserve(list.size());
    for (const auto& entry : list)
        names.emplace_back(entry.pItem);
    return names;
}

} // namespace

// loaded stays false until the first Refresh, so the first read always parses the file even when
// it is missing.
struct TIniFile::TData {
    TSimpleIni ini;
    TStamp stamp;
    QByteArray bytes; // what the parsed data was read from
    bool loaded = false;
};

TIniFile::TIniFile(QString path) : FPath(std::move(path)), FData(std::make_unique<TData>()) {}

TIniFile::~TIniFile() = default;

// Stats the disk on every call without using the cached stamp; a directory at the path counts as
// absent.
bool TIniFile::Exists() const { return StampOf(FPath).exists; }

// File times are coarse (a clock tick), so two writes in quick succession can leave the same
// time, size and even inode behind: a file changed that recently is compared by content.
static bool ChangedRecently(const TStamp& stamp)
{
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    // A modification time ahead of the clock gives a negative difference, so it also counts as
    // recent.
    return now.tv_sec - stamp.mtime.tv_sec < 2;
}

// The file is read again whenever it changed on disk, so another writer's changes are seen
// the way the profile functions see them.
void TIniFile::Refresh() const
{
    const TStamp stamp = StampOf(FPath);
    // All three must hold to skip reading: parsed before, same stamp, and not written within the
    // last two seconds.
    if (FData->loaded && stamp == FData->stamp && !(stamp.exists && ChangedRecently(stamp)))
        return;
    QByteArray bytes;
    // A missing or unreadable file leaves bytes empty, which parses as a file with no sections.
    if (stamp.exists) {
        QFile file(FPath);
        if (file.open(QIODevice::ReadOnly))
            bytes = file.readAll();
    }
    // The stamp is stored even when the bytes turn out unchanged, so the next call can skip
    // reading.
    FData->stamp = stamp;
    // Equal bytes keep the parsed data; right after Save this is the usual path, because Save
    // stored the text it wrote.
    if (FData->loaded && bytes == FData->bytes)
        return;
    // Parsing into a reset parser makes keys that another writer removed disappear.
    NewIni(FData->ini);
    FData->ini.LoadData(bytes.constData(), static_cast<size_t>(bytes.size()));
    FData->bytes = bytes;
    FData->loaded = true;
}

bool TIniFile::Save()
{
    std::string text;
    // Serialises the whole parse, so every Save rewrites every section.
    if (FData->ini.Save(text) < 0)
        return false;
    // Written beside the file and renamed over it: a reader sees the old or the new file whole.
    QSaveFile file(FPath);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (file.write(text.data(), static_cast<qint64>(text.size())) != static_cast<qint64>(text.size())) {
        file.cancelWriting();
        return false;
    }
    if (!file.commit())
        return false;
    // On success the new stamp and text are stored; on any failure both keep their old values.
    FData->stamp = StampOf(FPath);
    FData->bytes = QByteArray(text.data(), static_cast<qsizetype>(text.size()));
    return true;
}

std::string TIniFile::ReadString(std::string_view section, std::string_view key, std::string_view def) const
{
    Refresh();
    // A nullptr default tells a missing key apart from a key with an empty value, which returns ""
    // rather than def.
    const char* value = FData->ini.GetValue(std::string(section).c_str(), std::string(key).c_str(), nullptr);
    return value ? std::string(value) : std::string(def);
}

int TIniFile::ReadInteger(std::string_view section, std::string_view key, int def) const
{
    Refresh();
    const char* value = FData->ini.GetValue(std::string(section).c_str(), std::string(key).c_str(), nullptr);
    int result = def;
    // ParseInteger writes result only on success, and def is returned on every failure path.
    if (!value || !ParseInteger(value, result))
        return def;
    return result;
}

bool TIniFile::ReadBool(std::string_view section, std::string_view key, bool def) const
{
    // Example: "yes" is not an integer, so ReadInteger gives def mapped to 1 or 0, and the result
    // equals def.
    return ReadInteger(section, key, def ? 1 : 0) != 0;
}

bool TIniFile::SectionExists(std::string_view section) const
{
    Refresh();
    return FData->ini.GetSection(std::string(section).c_str()) != nullptr;
}

bool TIniFile::ValueExists(std::string_view section, std::string_view key) const
{
    Refresh();
    return FData->ini.GetValue(std::string(section).c_str(), std::string(key).c_str(), nullptr) != nullptr;
}

std::vector<std::string> TIniFile::ReadSection(std::string_view section) const
{
    Refresh();
    TSimpleIni::TNamesDepend keys;
    FData->ini.GetAllKeys(std::string(section).c_str(), keys);
    return InFileOrder(std::move(keys));
}

std::vector<std::string> TIniFile::ReadSections() const
{
    Refresh();
    TSimpleIni::TNamesDepend sections;
    FData->ini.GetAllSections(sections);
    return InFileOrder(std::move(sections));
}

bool TIniFile::WriteString(std::string_view section, std::string_view key, std::string_view value)
{
    // Reading first applies the change to the file's latest contents, so keys another writer added
    // are kept.
    Refresh();
    // A line break inside a value would start a new key in the file.
    std::string clean(value);
    // Example: "a\r\nb" is stored as "a  b".
    std::replace_if(clean.begin(), clean.end(), [](char c) { return c == '\r' || c == '\n'; }, ' ');
    // SetValue creates the section and key when they are missing; a negative result is a failure.
    if (FData->ini.SetValue(std::string(section).c_str(), std::string(key).c_str(), clean.c_str()) < 0)
        return false;
    return Save();
}

bool TIniFile::WriteInteger(std::string_view section, std::string_view key, int value)
{
    return WriteString(section, key, std::to_string(value));
}

bool TIniFile::WriteBool(std::string_view section, std::string_view key, bool value)
{
    return WriteString(section, key, value ? "1" : "0");
}

bool TIniFile::EraseSection(std::string_view section)
{
    Refresh();
    // With a null key Delete removes the section with all its keys. When nothing was there the
    // file is left unwritten and true is returned.
    if (!FData->ini.Delete(std::string(section).c_str(), nullptr))
        return true;
    return Save();
}

bool TIniFile::DeleteKey(std::string_view section, std::string_view key)
{
    Refresh();
    // A missing key is success without a write.
    if (!FData->ini.Delete(std::string(section).c_str(), std::string(key).c_str()))
        return true;
    return Save();
}

std::vector<std::string> TIniFile::ParseSections(std::string_view text)
{
    // Uses a separate parser with the same settings, so FData and the disk are never touched.
    TSimpleIni ini;
    NewIni(ini);
    ini.LoadData(text.data(), text.size());
    TSimpleIni::TNamesDepend sections;
    ini.GetAllSections(sections);
    return InFileOrder(std::move(sections));
}
