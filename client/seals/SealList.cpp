#include "client/seals/SealList.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>

#include <algorithm>
#include <optional>

#include "client/gui/ImageList.h"
#include "shared/IniFile.h"
#include "shared/ProgramFolder.h"

namespace {

constexpr std::size_t MaxNameBytes = 20;

// "Seal\" + the id as at least three digits + extension, found whatever the
// spelling of its letters.
QString PictureFile(const QString& folder, int32_t id, const char* extension)
{
    const QString name = QStringLiteral("%1.%2").arg(id, 3, 10, QLatin1Char('0')).arg(QLatin1String(extension));
    const QString exact = folder + name;
    if (QFileInfo::exists(exact)) return exact;
    for (const QString& entry : QDir(folder).entryList(QDir::Files))
        if (entry.compare(name, Qt::CaseInsensitive) == 0) return folder + entry;
    return {};
}

// The entries 1 to count in order: the section of each that the file has, and
// one entry of defaults (no section) where the file skips a number. Only the
// sections that exist are visited, so a Count of two billion costs no more
// than the file's own sections; further skipped numbers would repeat the same
// defaults and add nothing.
std::vector<std::optional<std::string>> CatalogueEntries(const TIniFile& ini, int count)
{
    std::vector<int> present;
    for (const std::string& name : ini.ReadSections()) {
        if (name.empty() || name.size() > 10 || name[0] == '0') continue;
        if (!std::all_of(name.begin(), name.end(), [](char c) { return c >= '0' && c <= '9'; })) continue;
        const long long k = std::stoll(name);
        if (k <= count) present.push_back(static_cast<int>(k));
    }
    std::sort(present.begin(), present.end());
    present.erase(std::unique(present.begin(), present.end()), present.end());

    std::vector<std::optional<std::string>> entries;
    int next = 1;
    bool defaultsGiven = false;
    for (int k : present) {
        if (k > next && !defaultsGiven) {
            entries.emplace_back(std::nullopt);
            defaultsGiven = true;
        }
        entries.emplace_back(std::to_string(k));
        next = k + 1;
    }
    if (next <= count && !defaultsGiven) entries.emplace_back(std::nullopt);
    return entries;
}

}  // namespace

TSealList::TSealList(TImageList& pngs, TImageList& bitmaps) : FPngs(pngs), FBitmaps(bitmaps) {}

void TSealList::LoadSeals(const QString& sealFolder)
{
    if (!FSeals.empty()) return;
    FFolder = WithTrailingSlash(sealFolder);
    QString path = FFolder + QStringLiteral("seal.ini");
    if (!QFileInfo::exists(path)) {
        for (const QString& entry : QDir(FFolder).entryList(QDir::Files))
            if (entry.compare(QStringLiteral("seal.ini"), Qt::CaseInsensitive) == 0) path = FFolder + entry;
    }
    TIniFile ini(path);
    const int count = ini.ReadInteger("Count", "Count", 0);
    for (const std::optional<std::string>& section : CatalogueEntries(ini, count)) {
        TSealRecord seal;
        if (section) {
            seal.Id = ini.ReadInteger(*section, "ID", 101);
            seal.Kind = static_cast<int16_t>(ini.ReadInteger(*section, "Type", 1));
            seal.Name = ini.ReadString(*section, "Name", "");
            if (seal.Name.size() > MaxNameBytes) seal.Name.resize(MaxNameBytes);
            seal.Price = ini.ReadInteger(*section, "Value", 500);
            seal.Duration = ini.ReadInteger(*section, "Time", 50);
        }
        seal.Number = static_cast<int32_t>(int64_t{seal.Kind} * 1000 + seal.Id);
        if (FSeals.count(seal.Number)) continue;
        // Each record keeps the index of its own bitmap, so an entry without
        // one cannot shift the pictures of the entries after it.
        const QString bitmap = PictureFile(FFolder, seal.Id, "bmp");
        const QImage image = bitmap.isEmpty() ? QImage() : QImage(bitmap);
        if (!image.isNull()) {
            FBitmaps.Add(image);
            seal.BitmapIndex = FBitmaps.Count() - 1;
        }
        FSeals.emplace(seal.Number, seal);
        FOrder.push_back(seal.Number);
    }
}

int TSealList::SealPicture(int32_t number)
{
    if (number <= 0) return -1;
    const auto it = FSeals.find(number);
    if (it == FSeals.end()) return -1;
    TSealRecord& seal = it->second;
    if (!seal.PngTried) {
        seal.PngTried = true;
        const QString file = PictureFile(FFolder, seal.Id, "png");
        const QImage image = file.isEmpty() ? QImage() : QImage(file);
        if (!image.isNull()) {
            FPngs.Add(image);
            seal.PngIndex = FPngs.Count() - 1;
        }
    }
    return seal.PngIndex;
}

const TSealRecord* TSealList::Find(int32_t number) const
{
    const auto it = FSeals.find(number);
    return it == FSeals.end() ? nullptr : &it->second;
}

std::vector<const TSealRecord*> TSealList::Seals() const
{
    std::vector<const TSealRecord*> seals;
    for (int32_t number : FOrder) seals.push_back(&FSeals.at(number));
    return seals;
}
