/*
 * Passes a GBK fragment through unchanged when it is within the byte limit; otherwise it logs the
 * view name and both sizes, then cuts the fragment with TruncateText.
 */
#include "client/security/FragmentLimit.h"

#include "shared/APIUtils.h"

std::string LimitFragment(std::string_view html, std::string_view view)
{
    if (html.size() <= MaxFragmentBytes) return std::string(html);
    WriteLog(std::string(view) + ": a fragment of " + std::to_string(html.size()) + " bytes was cut to " +
             std::to_string(MaxFragmentBytes));
    return TruncateText(html, static_cast<int>(MaxFragmentBytes));
}
