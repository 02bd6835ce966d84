// The scrolling banner at the top of the chat frame. It shows a line of text scrolling
// across a white page; each tip (a gift banner, which brings its own scrolling) replaces
// the whole banner. Tips are sanitized like every chat fragment.
#pragma once

#include "client/web/SecureWebView.h"

#include <QString>

#include <string_view>

class TRollingTipPanel : public TSecureWebView {
    Q_OBJECT

public:
    // Loads the banner page at once; 200 x 50 until laid out.
    explicit TRollingTipPanel(TSecureWebProfile& profile, QWidget* parent = nullptr);

    // Replaces the banner with the tip (GBK HTML). Only the newest tip matters, so tips
    // arriving faster than the page applies them replace each other.
    void SetTip(std::string_view html);

    // The page is loaded and shows the newest tip.
    bool Idle() const { return FReady && !FInFlight && !FTipPending; }

    // The banner takes no typing: letters, keypad keys, the system keys and F1-F15 stop here.
    bool HandleKey(QKeyEvent* event) override;

protected:
    // The banner has no context menu.
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void PageLoaded(bool ok);
    void PageCrashed();
    void Flush();

    QString FTip;
    bool FHasTip = false;
    bool FTipPending = false;
    bool FReady = false;
    bool FInFlight = false;
};

// The keys the banner swallows (the key codes 65 to 126 of the original keyboard layout).
bool RollingTipSwallowsKey(int key, Qt::KeyboardModifiers modifiers);
