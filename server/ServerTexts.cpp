/*
 * On the first call of ServerText, converts every UTF-8 source text to GBK once into a static
 * table. It then returns references into that table, indexed by the enum's position.
 */
#include "server/ServerTexts.h"

#include "shared/GbkText.h"

#include <array>
#include <string_view>

namespace {

constexpr std::string_view Utf8Texts[] = {
#define SOLVANE_TEXT_ITEM(Name, Utf8) Utf8,
    SOLVANE_SERVER_TEXTS(SOLVANE_TEXT_ITEM)
#undef SOLVANE_TEXT_ITEM
};

}  // namespace

const std::string& ServerText(TServerText text)
{
    static const auto Texts = [] {
        std::array<std::string, std::size(Utf8Texts)> out;
        for (std::size_t i = 0; i < out.size(); ++i)
            out[i] = Utf8ToGbk(Utf8Texts[i]);
        return out;
    }();
    return Texts[static_cast<std::size_t>(text)];
}
