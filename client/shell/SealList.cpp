/*
 * Loads the seal catalogue once from seal.ini in a folder, building one record per numbered
 * section together with its bitmap, and loads each seal's PNG lazily on request. Records are keyed
 * by Number in a map, while FOrder keeps first-seen catalogue order for Seals(). Both picture
 * lists are owned by the caller, and records store indexes into them.
 */
#include "client/shell/SealList.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>

#include "client/shell/ImageList.h"
#include "shared/IniFile.h"
#include "shared/ProgramFolder.h"

namespace {

constexpr std::size_t MaxNameBytes = 20;

// "Seal\" + the id as at least three digits + extension, found whatever the
// spelling of its letters.
QString PictureFile(const QString& folder, int32_t id, const char* extension)
{
    // Id 7 gives "007.bmp" and id 1234 gives "1234.bmp"; a case-insensitive directory scan runs
    // only when the exact name is absent.
    const QString name = QStringLiteral("%1.%2").arg(id, 3, 10, QLatin1Char('0')).arg(QLatin1String(extension));
    const QString exact = folder + name;
    if (QFileInfo::exists(exact)) return exact;
    for (const QString& entry : QDir(folder).entryList(QDir::Files))
        if (entry.compare(name, Qt::CaseInsensitive) == 0) return folder + entry;
    return {};
}

}  // namespace

TSealList::TSealList(TImageList& pngs, TImageList& bitmaps) : FPngs(pngs), FBitmaps(bitmaps) {}

void TSealList::LoadSeals(const QString& sealFolder)
{
    // A second call with seals already loaded does nothing, so the folder cannot change
    // afterwards.
    if (!FSeals.empty()) return;
    FFolder = WithTrailingSlash(sealFolder);
    QString path = FFolder + QStringLiteral("seal.ini");
    // If several entries match case-insensitively, the last one listed wins.
    if (!QFileInfo::exists(path)) {
        for (const QString& entry : QDir(FFolder).entryList(QDir::Files))
            if (entry.compare(QStringLiteral("seal.ini"), Qt::CaseInsensitive) == 0) path = FFolder + entry;
    }
    TIniFile ini(path);
    const int count = ini.ReadInteger("Count", "Count", 0);
    // Sections are named "1" to "Count"; a missing section produces a record of all defaults (id
    // 101, kind 1, so number 1101).
    for (int k = 1; k <= count; ++k) {
        const std::string section = std::to_string(k);
        TSealRecord seal;
        seal.Id = ini.ReadInteger(section, "ID", 101);
        seal.Kind = static_cast<int16_t>(ini.ReadInteger(section, "Type", 1));
        seal.Name = ini.ReadString(section, "Name", "");
        if (seal.Name.size() > MaxNameBytes) seal.Name.resize(MaxNameBytes);
        seal.Price = ini.ReadInteger(section, "Value", 500);
        seal.Duration = ini.ReadInteger(section, "Time", 50);
        // Kind 2 with id 105 gives number 2105.
        seal.Number = seal.Kind * 1000 + seal.Id;
        // Each record keeps the index of its own bitmap, so an entry without
        // one cannot shift the pictures of the entries after it.
        const QString bitmap = PictureFile(FFolder, seal.Id, "bmp");
        const QImage image = bitmap.isEmpty() ? QImage() : QImage(bitmap);
        if (!image.isNull()) {
            FBitmaps.Add(image);
            seal.BitmapIndex = FBitmaps.Count() - 1;
        }
        // A repeated Number keeps the first record and stays out of FOrder, though its bitmap has
        // already been added to the list.
        if (FSeals.emplace(seal.Number, seal).second) FOrder.push_back(seal.Number);
    }
}

int TSealList::SealPicture(int32_t number)
{
    if (number <= 0) return -1;
    const auto it = FSeals.find(number);
    if (it == FSeals.end()) return -1;
    TSealRecord& seal = it->second;
    // PngTried is set before loading, so a missing or unreadable PNG is looked for only once and
    // keeps answering -1.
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
