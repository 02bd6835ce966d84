// A gift catalogue: the gifts of "GiftItem/gift.xml" (room gifts) or "GiftItem/WorldGift.xml"
// (world props) with their 30 x 30 pictures, and the lookups the room and its gift windows
// need. Filled once by the loader thread; the pictures are decoded there as images (no
// pixmaps off the GUI thread). Readers wait for the loader to finish before they look.
#pragma once

#include <QImage>
#include <QString>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "client/gifts/GiftInfo.h"

class TGiftInfoManager {
public:
    static constexpr int PictureSize = 30;

    // Reads a catalogue file and appends its gifts; a missing or broken file adds nothing.
    void LoadCatalogue(const QString& path);
    // The same from the file's bytes (UTF-8) with the pictures in `folder` (with trailing '/').
    void LoadFromXml(std::string_view utf8, const QString& folder);

    // The gifts in file order, their keys (the "id" text as written) and pictures (null
    // image when the gift has none) at the same positions.
    const std::vector<TGiftInfo>& Gifts() const { return FGifts; }
    const std::vector<QImage>& Pictures() const { return FPictures; }
    int Count() const { return static_cast<int>(FGifts.size()); }
    // The gift whose "id" was written as this decimal number; nullptr when none.
    PGiftInfo FindGift(int32_t giftId) const;
    int IndexOf(int32_t giftId) const;

    bool IsTopGift(int32_t giftId) const;
    // The unit word (GBK), trimmed; "个" when the gift is unknown or its unit blank.
    std::string GiftUnit(int32_t giftId) const;
    int16_t DefaultGiftId() const;
    void SetDefaultGiftId(int16_t giftId) { FDefaultGiftId = giftId; }
    int DefaultCount() const { return FDefaultCount; }
    void SetDefaultCount(int count) { FDefaultCount = count; }

private:
    std::vector<TGiftInfo> FGifts;
    std::vector<std::string> FKeys;
    std::vector<QImage> FPictures;
    int16_t FDefaultGiftId = 0;
    int FDefaultCount = 1;
};

// The room's two questions about gifts, answered from both catalogues.
bool IsShakeGift(const TGiftInfoManager& gifts, const TGiftInfoManager& worldGifts, int32_t giftId);
std::string GetGiftUnit(const TGiftInfoManager& gifts, const TGiftInfoManager& worldGifts, int32_t giftId);
