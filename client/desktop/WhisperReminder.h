// A desktop notification for a whisper that reaches a room window in the background: the
// sender's name and a plain-text excerpt of the line; a click brings the window forward.
// The member turns it off with the check item of MenuAction() (kept in the per-user store).
#pragma once

#include <QObject>
#include <QString>

class QAction;
class QWidget;
class TDesktopNotifier;

class TWhisperReminder : public QObject {
    Q_OBJECT

public:
    static constexpr int ExcerptLength = 80;

    // settingsFile: the per-user INI store.
    TWhisperReminder(TDesktopNotifier& notifier, QString settingsFile, QObject* parent = nullptr);

    bool Enabled() const;
    void SetEnabled(bool enabled);
    // "悄悄话桌面提醒", checked while enabled; one action for every window's menu.
    QAction* MenuAction() const { return FAction; }

    // A whisper arrived in the window: lineHtml is the line as the chat view shows it.
    void Remind(QWidget* window, const QString& sender, const QString& lineHtml);

private:
    TDesktopNotifier& FNotifier;
    QString FSettingsFile;
    QAction* FAction;
};

// The text a reader sees in a chat line: tags dropped, a line break as a blank, character
// references decoded, blanks run together, cut to at most maxLength characters ("…" last).
QString PlainExcerpt(const QString& html, int maxLength);

// The program's reminder on the session bus, created on first use and owned by the application.
TWhisperReminder& WhisperReminder();
