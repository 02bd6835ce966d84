// What a stream delivers to its engine. Called on GStreamer's streaming threads; the engine
// moves each report to the GUI thread.
#pragma once

#include <QImage>

#include <cstdint>

#include "client/media/AudioMeters.h"

class IMediaListener {
public:
    virtual void MediaFrame(const QImage& frame) = 0;
    virtual void MediaLevel(uint32_t volume) = 0;
    virtual void MediaSpectrum(const TSpectrumData& data) = 0;

protected:
    ~IMediaListener() = default;
};
