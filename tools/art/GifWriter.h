// Encodes pictures as GIF files (Qt reads GIF but does not write it).
#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QString>

// A GIF89a of the frames, every frame shown for delayCs hundredths of a second; more than one
// frame loops forever. Each frame is cut to 255 colours plus one transparent index: pixels
// below half opacity become transparent, the others are blended onto the matte colour.
// All frames take the size of the first. Empty on failure.
QByteArray EncodeGif(const QList<QImage>& frames, int delayCs, QRgb matte = qRgb(255, 255, 255));
// The same written to a file; false when it cannot be encoded or written.
bool WriteGif(const QString& path, const QList<QImage>& frames, int delayCs,
              QRgb matte = qRgb(255, 255, 255));
