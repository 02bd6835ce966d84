/*
 * Turns recorded buffers into a level and draws it as a row of segments: BufferPeak scans raw
 * samples, SetValue stores the clamped result and repaints only when the segment count moves, and
 * paintEvent draws a 7-pixel bar every 8 pixels.
 */
#include "client/avsettings/PeakMeter.h"

#include <QPainter>

#include <algorithm>
#include <cstdlib>

int BufferPeak(std::span<const uint8_t> data, int bitsPerSample, int channels)
{
    if (channels < 1 || (bitsPerSample != 8 && bitsPerSample != 16)) return 0;
    const size_t frame = size_t(channels) * size_t(bitsPerSample / 8);
    int peak = 0;
    for (size_t at = 0; at + frame <= data.size(); at += frame) {
        int v;
        // Little-endian: bytes 0x00, 0x80 give 0x8000, read as -32768, so the peak is 32768.
        if (bitsPerSample == 16) v = int16_t(uint16_t(data[at] | (data[at + 1] << 8)));
        else v = int(data[at]) - 128;
        peak = std::max(peak, std::abs(v));
    }
    return peak;
}

TPeakMeter::TPeakMeter(bool colourful, QWidget* parent) : QWidget(parent), FColourful(colourful)
{
    setFixedSize(sizeHint());
}

void TPeakMeter::SetValue(int peak)
{
    peak = std::clamp(peak, 0, 32768);
    const bool redraw = peak / 1024 != FValue / 1024;
    FValue = peak;
    if (redraw) update();
}

QColor TPeakMeter::SegmentColor(int segment) const
{
    if (!FColourful) return QColor(0, 0, 139);
    if (segment <= 18) return Qt::green;
    if (segment <= 25) return Qt::yellow;
    return Qt::red;
}

void TPeakMeter::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    // A clamped 32768 gives 32 segments, which at 8 pixels each fill the 256-pixel width exactly.
    const int segments = std::min(Segments(), 32);
    for (int i = 0; i < segments; ++i) p.fillRect(QRect(i * 8, 0, 7, height()), SegmentColor(i));
}
