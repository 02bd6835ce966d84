// Our own URL scheme: the only origin our HTML views load from. Start pages come from the
// resource library (":/html/<name>"), pictures from the program folder, and nothing else.
// Pages are never served from "file:" or "qrc:", which share an origin with local files.
#pragma once

#include <QString>
#include <QUrl>
#include <QWebEngineUrlSchemeHandler>

inline constexpr char SecureSchemeName[] = "solvane";

// Registers the scheme; call once before the application object is created.
void RegisterSecureWebScheme();

// "solvane://app/html/<name>".
QUrl StartPageUrl(const QString& pageName);
// "solvane://app/pic/", the base of every picture address.
QString PictureUrlBase();
// The file a picture address stands for: a picture (gif, png, jpeg, bmp) found under the
// program folder. Anything else, ".." or an absolute path included, gives an empty text.
QString PictureFileForUrl(const QUrl& url);

class TSecureSchemeHandler : public QWebEngineUrlSchemeHandler {
    Q_OBJECT

public:
    using QWebEngineUrlSchemeHandler::QWebEngineUrlSchemeHandler;
    void requestStarted(QWebEngineUrlRequestJob* job) override;
};
