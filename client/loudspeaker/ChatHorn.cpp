/*
 * Appends each loudspeaker fragment to the chat view with a trailing break, so each fragment shows
 * on a line of its own.
 */
#include "client/loudspeaker/ChatHorn.h"

#include <string>

TChatHorn::TChatHorn(TSecureWebProfile& profile, QWidget* parent)
    : THtmlChatView(profile, parent)
{
    setObjectName(QStringLiteral("ChatHorn"));
    Initialize();
}

void TChatHorn::ShowHorn(std::string_view fragment)
{
    std::string line(fragment);
    line += "<BR>";
    AppendHtml(line);
}
