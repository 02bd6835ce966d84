/*
 * Fills a gift catalogue from an XML file of groups that hold gift items, and answers lookups on
 * it. Loading walks the first element's groups and their items and appends to three parallel
 * vectors together: the record, the id text as written and the picture. Lookups search these
 * vectors linearly, and the free functions ask a room catalogue first and then a world catalogue.
 */
#include "client/gifts/GiftInfoManager.h"

#include <QFile>
#include <QFileInfo>
#include <QImageReader>

#include <algorithm>
#include <charconv>

#include <pugixml.hpp>

#include "client/catalogues/CatalogueXml.h"
#include "shared/GbkText.h"

namespace {

// Decimal, 0 when missing or malformed.
int32_t Number(const pugi::xml_node& node, const char* name)
{
    const char* text = node.attribute(name).value();
    const std::string_view view(text);
    int32_t value = 0;
    // from_chars accepts a leading minus, so "-3" gives -3, while "", "12a" or a value beyond
    // int32_t give an error or leftover text and therefore 0.
    const auto [end, error] = std::from_chars(view.data(), view.data() + view.size(), value);
    if (error != std::errc() || end != view.data() + view.size()) return 0;
    return value;
}

QImage LoadPicture(const QString& path)
{
    QImageReader reader(path);
    QImage image = reader.read();
    if (image.isNull()) return {};
    // A picture of another size is scaled to fit inside 30 x 30 and keeps its proportions, so a 60
    // x 30 picture becomes 30 x 15.
    if (image.size() != QSize(TGiftInfoManager::PictureSize, TGiftInfoManager::PictureSize))
        image = image.scaled(TGiftInfoManager::PictureSize, TGiftInfoManager::PictureSize, Qt::KeepAspectRatio,
                             Qt::SmoothTransformation);
    return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

}  // namespace

void TGiftInfoManager::LoadCatalogue(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return;
    const QByteArray bytes = file.readAll();
    QString folder = QFileInfo(path).absolutePath();
    if (!folder.endsWith(QLatin1Char('/'))) folder += QLatin1Char('/');
    LoadFromXml(std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())), folder);
}

void TGiftInfoManager::LoadFromXml(std::string_view utf8, const QString& folder)
{
    // The names are kept in the code page of the wire; what it cannot hold is lost.
    const std::string gbk = Utf8ToGbk(utf8);
    pugi::xml_document document;
    // The GBK bytes are passed to pugixml as UTF-8 so that it keeps them unconverted; if parsing
    // fails, nothing is added.
    if (!document.load_buffer(gbk.data(), gbk.size(), pugi::parse_default, pugi::encoding_utf8)) return;
    const pugi::xml_node root = document.find_child([](const pugi::xml_node& n) { return n.type() == pugi::node_element; });
    if (!root) return;
    for (const pugi::xml_node& group : root.children()) {
        if (group.type() != pugi::node_element) continue;
        const auto groupId = static_cast<int16_t>(Number(group, "id"));
        for (const pugi::xml_node& item : group.children()) {
            if (item.type() != pugi::node_element) continue;
            TGiftInfo gift;
            gift.GiftId = static_cast<int16_t>(Number(item, "id"));
            gift.GroupId = groupId;
            gift.Unit = CutGbk(item.attribute("unit").value(), 2);
            gift.Type = static_cast<int16_t>(Number(item, "type"));
            gift.Name = CutGbk(item.attribute("name").value(), 20);
            gift.Value = Number(item, "value");
            gift.Simple = std::string_view(item.attribute("simple").value()) == "1";
            FGifts.push_back(std::move(gift));
            FKeys.emplace_back(item.attribute("id").value());
            const QString picture = folder + GiftPictureName(FGifts.back().GiftId);
            FPictures.push_back(QFileInfo::exists(picture) ? LoadPicture(picture) : QImage());
        }
    }
}

int TGiftInfoManager::IndexOf(int32_t giftId) const
{
    const std::string key = std::to_string(giftId);
    // Matching is on the text, so an item written with id "07" is not found for 7; with duplicate
    // ids the first one wins.
    const auto it = std::find(FKeys.begin(), FKeys.end(), key);
    return it == FKeys.end() ? -1 : static_cast<int>(it - FKeys.begin());
}

PGiftInfo TGiftInfoManager::FindGift(int32_t giftId) const
{
    const int index = IndexOf(giftId);
    // The pointer points into FGifts and goes stale when a later load grows the vector.
    return index < 0 ? nullptr : &FGifts[static_cast<size_t>(index)];
}

bool TGiftInfoManager::IsTopGift(int32_t giftId) const
{
    const PGiftInfo gift = FindGift(giftId);
    if (!gift) return false;
    // Ties count as top: with values 100, 500 and 500, both 500 gifts are top gifts.
    return std::none_of(FGifts.begin(), FGifts.end(), [&](const TGiftInfo& g) { return g.Value > gift->Value; });
}

std::string TGiftInfoManager::GiftUnit(int32_t giftId) const
{
    static const std::string general = Utf8ToGbk("个");
    const PGiftInfo gift = FindGift(giftId);
    if (!gift) return general;
    std::string unit = TrimBlanks(gift->Unit);
    return unit.empty() ? general : unit;
}

int16_t TGiftInfoManager::DefaultGiftId() const
{
    if (FDefaultGiftId != 0) return FDefaultGiftId;
    const auto it = std::find_if(FGifts.begin(), FGifts.end(), [](const TGiftInfo& g) { return g.Simple; });
    // A set id wins unless it is 0; otherwise the result is the first gift marked simple, or 0
    // when there is none.
    return it == FGifts.end() ? 0 : it->GiftId;
}

bool IsShakeGift(const TGiftInfoManager& gifts, const TGiftInfoManager& worldGifts, int32_t giftId)
{
    return gifts.IsTopGift(giftId) || worldGifts.IsTopGift(giftId);
}

std::string GetGiftUnit(const TGiftInfoManager& gifts, const TGiftInfoManager& worldGifts, int32_t giftId)
{
    static const std::string general = Utf8ToGbk("个");
    std::string unit = gifts.GiftUnit(giftId);
    // The general word means the room catalogue gave no unit of its own, so the world catalogue is
    // asked, and it may answer with the general word too.
    return unit == general ? worldGifts.GiftUnit(giftId) : unit;
}
