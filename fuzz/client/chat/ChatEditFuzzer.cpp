// Arbitrary editing-body HTML (what pasted text can make of the editor) through the chat
// edit's conversion, and arbitrary link targets through the user-link reader.
#include "client/chat/ChatText.h"

#include <QString>

#include <cstdint>
#include <cstdlib>

namespace {

void Check(bool condition)
{
    if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    try {
        const QString converted = ConvertChatHtml(text);
        // Leftover markup always reaches the peers as text, and only the first line goes.
        Check(!converted.contains(QLatin1Char('<')) && !converted.contains(QLatin1Char('>')));
        Check(!converted.contains(QLatin1String("\r\n")));
        GbkLength(FinishChatText(converted));
    } catch (const EChatConvertError&) {
    }
    ParseUserLink(text);
    return 0;
}
