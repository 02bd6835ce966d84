// Writes (animated) GIF files with giflib: one palette of up to 256 colours
// chosen by popularity over every frame, nearest-colour mapping, loop forever.
#pragma once

#include <QImage>
#include <QString>

#include <vector>

// delayCs: the delay of each frame in hundredths of a second.
bool WriteGif(const QString& path, const std::vector<QImage>& frames, int delayCs);
