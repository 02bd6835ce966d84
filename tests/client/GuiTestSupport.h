// A widget application for the window tests, and mouse events sent straight to a widget.
#pragma once

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

// The application lives from the first test to the end of the run and is deleted before the
// program exits, while Qt's own globals (the pointing devices of the events) still exist.
class TGuiEnvironment : public ::testing::Environment {
public:
    static QApplication& App()
    {
        if (!FApp) {
            static int argc = 1;
            static char name[] = "room_window_tests";
            static char* argv[] = {name, nullptr};
            FApp = std::make_unique<QApplication>(argc, argv);
            ::testing::AddGlobalTestEnvironment(new TGuiEnvironment);
        }
        return *FApp;
    }
    void TearDown() override { FApp.reset(); }

private:
    static inline std::unique_ptr<QApplication> FApp;
};

inline QApplication& TestApp()
{
    return TGuiEnvironment::App();
}

inline void MoveMouse(QWidget* widget, QPoint pos)
{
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
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(pos), global, Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(widget, &release);
}

inline void LeaveWidget(QWidget* widget)
{
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(widget, &leave);
}
