#include "client/media/MediaProfile.h"

TMediaProfile TMediaProfile::For(TMediaProfileKind kind)
{
    TMediaProfile p;
    p.Kind = kind;
    if (kind == TMediaProfileKind::Singing) {
        // Double talk costs the near-end voice 9 dB and more with the canceller on: music and
        // singing go through untouched.
        p.EchoCancel = p.NoiseSuppression = p.GainControl = false;
        p.FrameMs = 10;
        p.JitterMs = 20;
        p.OpusBitrate = 96000;
        p.LowDelayCodec = true;
    }
    return p;
}

std::string_view ProfileName(TMediaProfileKind kind)
{
    return kind == TMediaProfileKind::Singing ? "singing" : "speech";
}

std::optional<TMediaProfileKind> ProfileFromName(std::string_view name)
{
    if (name == "speech") return TMediaProfileKind::Speech;
    if (name == "singing") return TMediaProfileKind::Singing;
    return std::nullopt;
}
