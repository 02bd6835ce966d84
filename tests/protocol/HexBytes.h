// Expected frame bytes written out by hand: hex byte pairs, spaces ignored,
// "XX*n" repeats a byte n times ("00*28" is 28 zero bytes).
#pragma once

#include <cstdint>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

// Reads two hex digits per byte in either case, skipping spaces and newlines; a following "*" and
// decimal digits repeats that byte. A bad digit or a lone last digit throws std::invalid_argument,
// which fails the test building the string, and a "*" with no digits gives a repeat of 0 and drops
// the byte.
inline std::vector<uint8_t> HexBytes(std::string_view text)
{
    std::vector<uint8_t> out;
    std::size_t i = 0;
    auto digit = [&](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        throw std::invalid_argument("bad hex digit in expected bytes");
    };
    while (i < text.size()) {
        if (text[i] == ' ' || text[i] == '\n') {
            ++i;
            continue;
        }
        if (i + 1 >= text.size()) throw std::invalid_argument("odd hex digit count");
        const uint8_t byte = static_cast<uint8_t>(digit(text[i]) * 16 + digit(text[i + 1]));
        i += 2;
        std::size_t repeat = 1;
        if (i < text.size() && text[i] == '*') {
            ++i;
            repeat = 0;
            while (i < text.size() && text[i] >= '0' && text[i] <= '9') repeat = repeat * 10 + (text[i++] - '0');
        }
        out.insert(out.end(), repeat, byte);
    }
    return out;
}

// Two uppercase hex digits per byte, sixteen to a line; buf holds the two digits and the
// terminating NUL.
inline std::string HexDump(const std::vector<uint8_t>& bytes)
{
    std::string s;
    char buf[4];
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        std::snprintf(buf, sizeof buf, "%02X", bytes[i]);
        s += buf;
        s += (i % 16 == 15) ? '\n' : ' ';
    }
    return s;
}

// Compares two frames and names the first differing offset.
inline testing::AssertionResult SameBytes(const std::vector<uint8_t>& actual, const std::vector<uint8_t>& expected)
{
    std::size_t n = std::min(actual.size(), expected.size());
    // Stops at the first mismatch, or at the shorter size when one frame is a prefix of the other;
    // that size is then reported as the differing offset.
    std::size_t first = 0;
    while (first < n && actual[first] == expected[first]) ++first;
    if (first == n && actual.size() == expected.size()) return testing::AssertionSuccess();
    return testing::AssertionFailure() << "sizes " << actual.size() << " / expected " << expected.size()
                                       << ", first difference at offset " << first << "\nactual:\n"
                                       << HexDump(actual) << "\nexpected:\n"
                                       << HexDump(expected);
}
