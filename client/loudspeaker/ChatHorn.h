// The room's loudspeaker view: a chat view that shows every loudspeaker line the engine
// delivers, one line each. Its links and menus are those of any chat view; clicks on links
// are not reported to the room.
#pragma once

#include "client/chat/HtmlChatView.h"

#include <string_view>

class TChatHorn : public THtmlChatView {
    Q_OBJECT

public:
    // Loads the start page at once.
    explicit TChatHorn(TSecureWebProfile& profile, QWidget* parent = nullptr);

    // One loudspeaker line (GBK HTML) from the engine, followed by a line break.
    void ShowHorn(std::string_view fragment);
};
