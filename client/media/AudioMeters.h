// What the level and spectrum analysers measure, turned into the values of the volume and
// spectrum events: a peak on the 16-bit sample scale, and eight (magnitude, 0) pairs on a
// scale of 255 that the spectrum strip turns back into bars.
#pragma once

#include <array>
#include <cstdint>
#include <span>

inline constexpr int SpectrumBars = 8;
// The analyser's bands are centred every 500 Hz from 0 to 24 kHz (an FFT of 96 points at
// 48 kHz); the bars show the first eight (up to 3.75 kHz, where voices and most instruments
// have their weight).
inline constexpr int SpectrumBands = 49;
inline constexpr double SpectrumFloorDb = -80.0;

using TSpectrumData = std::array<int16_t, 2 * SpectrumBars>;

uint32_t PeakToVolume(double peakDb);
TSpectrumData BandsToSpectrum(std::span<const float> magnitudesDb);
// The bar whose magnitude is largest; -1 when every bar is 0.
int DominantBar(const TSpectrumData& data);
