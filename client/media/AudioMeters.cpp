/*
 * Converts the analysers' decibel readings into the integers carried by the volume and spectrum
 * events, and finds the loudest bar.
 */
#include "client/media/AudioMeters.h"

#include <algorithm>
#include <cmath>

uint32_t PeakToVolume(double peakDb)
{
    if (!std::isfinite(peakDb)) return 0;
    // Peaks above 0 dB are capped, so the result runs from 0 to 32767; for example, -6 dB gives
    // 10^(-0.3) ≈ 0.501, which becomes 16422.
    const double linear = std::pow(10.0, std::min(peakDb, 0.0) / 20.0);
    return static_cast<uint32_t>(std::lround(linear * 32767.0));
}

TSpectrumData BandsToSpectrum(std::span<const float> magnitudesDb)
{
    TSpectrumData out{};
    const size_t n = std::min<size_t>(SpectrumBars, magnitudesDb.size());
    for (size_t i = 0; i < n; ++i) {
        const double db = magnitudesDb[i];
        // The floor of -80 dB maps to 0 and 0 dB maps to 255; -40 dB gives 40*255/80 = 127.5,
        // which lround makes 128. Odd slots, and bars beyond the input's size, stay 0.
        double v = std::isfinite(db) ? (db - SpectrumFloorDb) * 255.0 / -SpectrumFloorDb : 0.0;
        v = std::clamp(v, 0.0, 255.0);
        out[2 * i] = static_cast<int16_t>(std::lround(v));
    }
    return out;
}

int DominantBar(const TSpectrumData& data)
{
    // Only a strictly larger value replaces the current best, so ties keep the lower bar.
    int best = -1;
    double bestValue = 0;
    for (int i = 0; i < SpectrumBars; ++i) {
        const double v = std::hypot(double(data[2 * i]), double(data[2 * i + 1]));
        if (v > bestValue) {
            bestValue = v;
            best = i;
        }
    }
    return best;
}
