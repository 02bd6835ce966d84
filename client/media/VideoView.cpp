/*
 * Shows the latest frame letterboxed on black. A left press and release that stays inside the
 * widget emits Clicked, and every press emits MouseDown.
 */
#include "client/media/VideoView.h"

#include <QMouseEvent>
#include <QPainter>

TVideoView::TVideoView(QWidget* parent) : QWidget(parent)
{
    // Every paint fills the whole widget with black first, so Qt does not need to clear the
    // background.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TVideoView::SetFrame(const QImage& frame)
{
    FFrame = frame;
    update();
}

void TVideoView::Clear()
{
    FFrame = QImage();
    update();
}

QRect TVideoView::PictureRect() const
{
    if (FFrame.isNull()) return {};
    // Example: a 640x480 frame in a 400x400 widget scales to 400x300 and sits at (0,50).
    QSize size = FFrame.size().scaled(this->size(), Qt::KeepAspectRatio);
    return QRect(QPoint((width() - size.width()) / 2, (height() - size.height()) / 2), size);
}

void TVideoView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    if (FFrame.isNull()) return;
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(PictureRect(), FFrame);
}

void TVideoView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) FPressed = true;
    Q_EMIT MouseDown();
    QWidget::mousePressEvent(event);
}

void TVideoView::mouseReleaseEvent(QMouseEvent* event)
{
    // A click needs a left press seen by this widget and a left release inside its rect. Dragging
    // out and releasing there cancels the click.
    const bool click = FPressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    FPressed = false;
    if (click) Q_EMIT Clicked();
    QWidget::mouseReleaseEvent(event);
}
