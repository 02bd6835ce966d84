// The room note of the room window's top bar: a small page that shows the
// latest note (a castle banner) in place of the one before, on the note's
// background. Links in it are never followed and it offers no context menu.
#pragma once

#include <QString>

#include <string_view>

#include "client/chat/HtmlChatView.h"

class THTMLRoomNote : public THtmlChatView {
    Q_OBJECT

public:
    explicit THTMLRoomNote(TSecureWebProfile& profile, QWidget* parent = nullptr);

    // Background picture (a path under the program folder, empty for none) and colour.
    void Setup(const QString& picturePath, const QString& colour);
    // The page (GBK HTML) replaces whatever the pane showed.
    void ShowNote(std::string_view page);

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void ApplyBackground();

    QString FPicture;
    QString FColour;
};
