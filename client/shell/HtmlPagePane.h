// A small page that shows one HTML page at a time, each in place of the one
// before: the room note of the room window's top bar (a castle banner) and the
// chat frame's rolling tip. Links in it are never followed and it offers no
// context menu.
#pragma once

#include <QString>

#include <string_view>

#include "client/room/HtmlChatView.h"

class THtmlPagePane : public THtmlChatView {
    Q_OBJECT

public:
    explicit THtmlPagePane(TSecureWebProfile& profile, QWidget* parent = nullptr);

    // Background picture (a path under the program folder, empty for none) and colour.
    void Setup(const QString& picturePath, const QString& colour);
    // The page (GBK HTML) replaces whatever the pane showed.
    void ShowNote(std::string_view page);
    void SetTip(std::string_view page) { ShowNote(page); }

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void ApplyBackground();

    QString FPicture;
    QString FColour;
};
