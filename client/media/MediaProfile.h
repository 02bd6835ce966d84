// The two ways the room's audio is tuned: speech (echo canceller, noise suppression and gain
// control on, 20 ms packets, 40 ms jitter buffer) and singing (the voice and the music left
// untouched, 10 ms packets, 20 ms buffer, a higher bit rate, the codec's low-delay mode).
#pragma once

#include <optional>
#include <string_view>

enum class TMediaProfileKind { Speech = 0, Singing = 1 };

struct TMediaProfile {
    TMediaProfileKind Kind = TMediaProfileKind::Speech;
    bool EchoCancel = true;
    bool NoiseSuppression = true;
    bool GainControl = true;
    int FrameMs = 20;
    int JitterMs = 40;
    int OpusBitrate = 64000;
    // The codec's low-delay mode looks ahead 2.5 ms instead of 6.5 ms but has no speech coder:
    // for music at a high bit rate only.
    bool LowDelayCodec = false;

    static TMediaProfile For(TMediaProfileKind kind);
};

// "speech" / "singing" as stored in "AVSet.ini".
std::string_view ProfileName(TMediaProfileKind kind);
std::optional<TMediaProfileKind> ProfileFromName(std::string_view name);
