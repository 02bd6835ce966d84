/*
 * A note pane built on the chat view. Scrolling and link opening are turned off and no context
 * menu is shown. ShowNote replaces the page's HTML. After each successful load, ApplyBackground
 * runs a script that styles the body with either the background picture or the colour given to
 * Setup.
 */
#include "client/room/HtmlRoomNote.h"

#include <QContextMenuEvent>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

#include "client/web/SecurePage.h"
#include "client/web/SecureScheme.h"
#include "shared/ProgramFolder.h"

THTMLRoomNote::THTMLRoomNote(TSecureWebProfile& profile, QWidget* parent) : THtmlChatView(profile, parent)
{
    SetEnableScroll(false);
    OpenWebAddress = nullptr;  // a note's links lead nowhere
    // Runs after every successful load, so each page the pane loads gets the background again.
    connect(SecurePage(), &QWebEnginePage::loadFinished, this, [this](bool ok) {
        if (ok) ApplyBackground();
    });
}

void THTMLRoomNote::Setup(const QString& picturePath, const QString& colour)
{
    FPicture = picturePath;
    FColour = colour;
    // Setup stores the picture and colour before Initialize, so they are in place for the loads
    // that follow.
    Initialize();
}

void THTMLRoomNote::ShowNote(std::string_view page)
{
    ReplaceHtml(page);
}

void THTMLRoomNote::contextMenuEvent(QContextMenuEvent* event)
{
    event->accept();
}

void THTMLRoomNote::ApplyBackground()
{
    // The picture is served through our scheme like every picture of the program folder.
    QString picture;
    if (!FPicture.isEmpty()) {
        QString relative = FPicture;
        const QString folder = ProgramFolder();
        // A path under the program folder becomes relative to it and is appended to the picture
        // address base; other paths are appended whole.
        if (relative.startsWith(folder)) relative = relative.mid(folder.size());
        picture = PictureUrlBase() + relative;
    }
    QJsonObject style{{QStringLiteral("picture"), picture}, {QStringLiteral("colour"), FColour}};
    // The values reach the script as a JSON literal, so quotes inside them cannot break the
    // script.
    const QString argument = QString::fromUtf8(QJsonDocument(style).toJson(QJsonDocument::Compact));
    // A picture is tiled and fixed behind the text; the colour is used only when there is no
    // picture.
    RunScript(QStringLiteral("(function(s){var b=document.body.style;b.margin='2px';b.overflow='hidden';"
                             "b.lineHeight='1.4';"
                             "if(s.picture){b.background='url(\"'+encodeURI(s.picture)+'\") repeat fixed center';}"
                             "else{b.backgroundColor=s.colour;}})(%1)")
                  .arg(argument));
}
