// Shared pieces of the browser tests: one application and one web profile per test
// program, a program folder with pictures, and waiting for the page.
#pragma once

#include <QElapsedTimer>
#include <QString>
#include <QTest>
#include <QVariant>

#include <functional>

class QWebEngineView;
class QWidget;
class TSecureWebProfile;

// The profile all views of the test program share.
TSecureWebProfile& TestProfile();
// The test program's folder of pictures ("Emotions/7.gif", "VIPEmotions/120.gif" ...).
QString TestProgramFolder();

// Polls the condition while the event loop runs; false when it never became true.
bool WaitUntil(const std::function<bool()>& condition, int timeoutMs = 30000);
// Runs code in the application world of the page and waits for its result.
QVariant Eval(QWebEngineView& view, const QString& code, int timeoutMs = 30000);
// The widget that receives the browser's keyboard and mouse input.
QWidget* InputWidget(QWebEngineView& view);
// The centre of the first element the selector matches, in view co-ordinates.
QPoint ElementCentre(QWebEngineView& view, const QString& selector, const QString& frameSelector = QString());
