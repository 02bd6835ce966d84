/*
 * Cuts GBK bytes to at most maxBytes without splitting a character: a lead byte 0x81-0xFE with a
 * byte after it counts two.
 */
#include "shared/GbkCut.h"

std::string CutGbk(std::string_view gbk, std::size_t maxBytes)
{
    std::size_t end = 0;
    while (end < gbk.size()) {
        const auto lead = static_cast<unsigned char>(gbk[end]);
        const std::size_t width = (lead >= 0x81 && lead <= 0xFE && end + 1 < gbk.size()) ? 2 : 1;
        if (end + width > maxBytes) break;
        end += width;
    }
    return std::string(gbk.substr(0, end));
}
