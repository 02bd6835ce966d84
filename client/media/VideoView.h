// The picture of a mic slot: the latest frame scaled into the widget with its aspect kept,
// black around it. Also the control's window for clicks on the video.
#pragma once

#include <QImage>
#include <QWidget>

class TVideoView : public QWidget {
    Q_OBJECT
public:
    explicit TVideoView(QWidget* parent = nullptr);

    void SetFrame(const QImage& frame);
    void Clear();
    const QImage& Frame() const { return FFrame; }
    // Where the frame is drawn (empty without a frame).
    QRect PictureRect() const;

Q_SIGNALS:
    void Clicked();
    void MouseDown();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QImage FFrame;
    bool FPressed = false;
};
