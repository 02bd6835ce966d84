// The wizard's level meters: the peak of each recorded buffer drawn as segments of 8 pixels
// (7 coloured, 1 gap) for every whole 1024 of the value on a 256-pixel strip.
#pragma once

#include <QWidget>

#include <cstddef>
#include <cstdint>
#include <span>

// The largest absolute sample of a buffer: 16-bit samples as they are, 8-bit ones minus 128;
// of several channels only the first counts.
int BufferPeak(std::span<const uint8_t> data, int bitsPerSample, int channels);

class TPeakMeter : public QWidget {
    Q_OBJECT
public:
    // Colourful: green, yellow from segment 19, red from segment 26; otherwise dark blue.
    explicit TPeakMeter(bool colourful, QWidget* parent = nullptr);

    // Redraws only when the number of segments changes.
    void SetValue(int peak);
    int Value() const { return FValue; }
    int Segments() const { return FValue / 1024; }
    // The colour of a segment (for the pictures and the tests).
    QColor SegmentColor(int segment) const;

    QSize sizeHint() const override { return {256, 14}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool FColourful;
    int FValue = 0;
};
