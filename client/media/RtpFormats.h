// The payload types and RTP caps of the two media a mic carries.
#pragma once

#include <cstdint>

inline constexpr int OpusPayloadType = 111;
inline constexpr int Vp8PayloadType = 96;
inline constexpr const char* OpusRtpCaps =
    "application/x-rtp,media=audio,clock-rate=48000,encoding-name=OPUS,payload=111";
inline constexpr const char* Vp8RtpCaps = "application/x-rtp,media=video,clock-rate=90000,encoding-name=VP8,payload=96";

// Fixed per member, so a receiver can tell streams apart in captures.
inline uint32_t AudioSsrcOf(uint32_t userId) { return userId * 2u; }
inline uint32_t VideoSsrcOf(uint32_t userId) { return userId * 2u + 1u; }
