// The gift catalogue read from arbitrary bytes: nothing crashes, every text keeps to its size
// and every lookup answers.
#include "client/gifts/GiftInfoManager.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {

void Check(bool condition)
{
    if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    TGiftInfoManager catalogue;
    // No picture folder: only the catalogue text is read.
    catalogue.LoadFromXml(std::string_view(reinterpret_cast<const char*>(data), size), QStringLiteral("/nonexistent/"));
    Check(catalogue.Pictures().size() == catalogue.Gifts().size());
    for (const TGiftInfo& gift : catalogue.Gifts()) {
        Check(gift.Name.size() <= 20);
        Check(gift.Unit.size() <= 2);
        Check(!catalogue.GiftUnit(gift.GiftId).empty());
        catalogue.IsTopGift(gift.GiftId);
    }
    const int16_t chosen = catalogue.DefaultGiftId();
    Check(chosen == 0 || catalogue.IndexOf(chosen) >= 0 ||
          std::any_of(catalogue.Gifts().begin(), catalogue.Gifts().end(),
                      [&](const TGiftInfo& g) { return g.GiftId == chosen && g.Simple; }));
    return 0;
}
