// A page of our HTML views: it loads one start page of ours and nothing else. Every other
// navigation is refused, a clicked link is reported instead of followed, and no window is
// ever opened.
#pragma once

#include <QUrl>
#include <QWebEnginePage>

class TSecureWebProfile;

class TSecurePage : public QWebEnginePage {
    Q_OBJECT

public:
    explicit TSecurePage(TSecureWebProfile& profile, QObject* parent = nullptr);

    // Loads ":/html/<name>" through our scheme.
    void LoadStartPage(const QString& name);
    // Our code for the page, run in the application world once the document is ready:
    // the prelude (program folder), DOMPurify and the sanitizer, then the given scripts.
    void InstallScripts(const QStringList& resourceNames);

signals:
    void LinkClicked(const QUrl& url);

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;
    QWebEnginePage* createWindow(WebWindowType type) override;
    QStringList chooseFiles(FileSelectionMode mode, const QStringList& oldFiles,
                            const QStringList& acceptedMimeTypes) override;
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString& message,
                                  int lineNumber, const QString& sourceId) override;

private:
    QUrl FStartUrl;
    bool FStartPending = false;
};

// Our script resource ":/solvane/room/<name>" (or the resource path given); empty when
// missing.
QString ScriptResource(const QString& name);
