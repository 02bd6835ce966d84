// A widget application for the window tests, and mouse events sent straight to a widget.
#pragma once

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

// Builds one QApplication for the whole test process on first call. argc and argv are static
// because QApplication requires them to stay valid for its lifetime.
inline QApplication& TestApp()
{
    static int argc = 1;
    static char name[] = "room_window_tests";
    static char* argv[] = {name, nullptr};
    static QApplication app(argc, argv);
    return app;
}

inline void MoveMouse(QWidget* widget, QPoint pos)
{
    // sendEvent delivers the event synchronously to the widget itself, so the real cursor never
    // moves. The global position comes from mapToGlobal.
    QMouseEvent event(QEvent::MouseMove, QPointF(pos), QPointF(widget->mapToGlobal(pos)), Qt::NoButton,
                      Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

inline void ClickMouse(QWidget* widget, QPoint pos)
{
    const QPointF global(widget->mapToGlobal(pos));
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(pos), global, Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(widget, &press);
    // The release reports no buttons held, since the left button has just been let go.
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(pos), global, Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(widget, &release);
}

inline void LeaveWidget(QWidget* widget)
{
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(widget, &leave);
}
