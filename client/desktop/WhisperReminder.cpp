/*
 * Turns a whisper line into a desktop notification. PlainExcerpt reduces the line's HTML to short
 * text, Remind passes it with the sender to the notifier unless the window is already in front,
 * and the click callback brings the window forward. The on/off setting is read from the per-user
 * INI file on each call, and the menu action's toggled signal writes it back.
 */
#include "client/desktop/WhisperReminder.h"

#include <QAction>
#include <QApplication>
#include <QDBusConnection>
#include <QPointer>
#include <QWidget>

#include "client/desktop/DesktopNotifier.h"
#include "shared/IniFile.h"
#include "shared/UserRegistry.h"

namespace {

constexpr char EnabledKey[] = "WhisperReminder";

// The character a reference such as "&lt;" or "&#25105;" stands for; a null character for
// an unknown one.
QChar Reference(const QString& name)
{
    if (name.startsWith(QLatin1Char('#'))) {
        bool ok = false;
        const uint code = name.startsWith(QStringLiteral("#x"), Qt::CaseInsensitive) ? name.mid(2).toUInt(&ok, 16)
                                                                                      : name.mid(1).toUInt(&ok, 10);
        // Numeric references are read as decimal or, after "#x", as hex; zero, values from 0xFFFF
        // up and surrogates give the null character, so such a reference stays as written.
        return ok && code > 0 && code < 0xFFFF && !QChar::isSurrogate(code) ? QChar(code) : QChar();
    }
    static const std::pair<const char*, char16_t> named[] = {
        {"lt", u'<'}, {"gt", u'>'}, {"amp", u'&'}, {"quot", u'"'}, {"apos", u'\''}, {"nbsp", u' '}};
    for (const auto& [key, c] : named)
        if (name.compare(QLatin1String(key), Qt::CaseInsensitive) == 0) return QChar(c);
    return QChar();
}

} // namespace

QString PlainExcerpt(const QString& html, int maxLength)
{
    QString text;
    for (qsizetype i = 0; i < html.size(); ++i) {
        const QChar c = html[i];
        if (c == QLatin1Char('<')) {
            const qsizetype end = html.indexOf(QLatin1Char('>'), i);
            if (end < 0) break;  // an unfinished tag shows nothing
            // Only the tag's first two letters are checked, so both <br> and <BR/> become a blank.
            if (html.mid(i + 1, 2).compare(QStringLiteral("br"), Qt::CaseInsensitive) == 0) text += QLatin1Char(' ');
            i = end;
        } else if (c == QLatin1Char('&')) {
            const qsizetype end = html.indexOf(QLatin1Char(';'), i);
            // A name is read only when the ';' lies within ten characters after the '&'.
            // Otherwise, or for an unknown name, the '&' is kept as text and scanning goes on
            // after it, so "&foo;" stays as written.
            const QChar decoded = end > i && end - i <= 10 ? Reference(html.mid(i + 1, end - i - 1)) : QChar();
            if (decoded.isNull()) {
                text += c;
            } else {
                text += decoded;
                i = end;
            }
        } else {
            text += c;
        }
    }
    text = text.simplified();
    // Example: with maxLength 80, a 100-character text becomes its first 79 characters plus the
    // ellipsis, 80 in all.
    if (text.size() > maxLength) text = text.left(maxLength - 1) + QChar(0x2026);
    return text;
}

TWhisperReminder::TWhisperReminder(TDesktopNotifier& notifier, QString settingsFile, QObject* parent)
    : QObject(parent), FNotifier(notifier), FSettingsFile(std::move(settingsFile)),
      FAction(new QAction(QStringLiteral("悄悄话桌面提醒"), this))
{
    FAction->setCheckable(true);
    FAction->setChecked(Enabled());
    connect(FAction, &QAction::toggled, this, &TWhisperReminder::SetEnabled);
}

bool TWhisperReminder::Enabled() const
{
    return TIniFile(FSettingsFile).ReadBool(UserRegistrySection, EnabledKey, true);
}

void TWhisperReminder::SetEnabled(bool enabled)
{
    TIniFile(FSettingsFile).WriteBool(UserRegistrySection, EnabledKey, enabled);
    // setChecked with an unchanged value emits no toggled signal, so the setting is not written a
    // second time.
    FAction->setChecked(enabled);
}

void TWhisperReminder::Remind(QWidget* window, const QString& sender, const QString& lineHtml)
{
    if (!window || !Enabled()) return;
    // In front of the member already: the chat view shows the line.
    if (window->isVisible() && window->isActiveWindow() && !window->isMinimized()) return;
    // Through the QPointer, a click that comes after the window was destroyed does nothing.
    QPointer<QWidget> target(window);
    FNotifier.Notify(sender, PlainExcerpt(lineHtml, ExcerptLength), [target] {
        if (!target) return;
        if (target->isMinimized()) target->showNormal();
        target->show();
        target->raise();
        target->activateWindow();
    });
}

TWhisperReminder& WhisperReminder()
{
    static QPointer<TWhisperReminder> reminder;
    if (!reminder) {
        auto* notifier = new TDesktopNotifier(QDBusConnection::sessionBus(), qApp);
        // The reminder is a child of the notifier, which is a child of the application, so both
        // are destroyed with it; if the reminder is deleted, the next call makes a new pair.
        reminder = new TWhisperReminder(*notifier, UserRegistryPath(), notifier);
    }
    return *reminder;
}
