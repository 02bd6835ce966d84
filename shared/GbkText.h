// GBK text, the byte form of every text inside the engine, on the wire and in the program
// folder's files: the byte classes, character steps and cuts that never split a double-byte
// character, and the conversions to and from Qt's text.
#pragma once

#include <QString>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// The first byte of a double-byte character.
constexpr bool IsGbkLead(unsigned char c) { return c >= 0x81 && c <= 0xFE; }
// A byte that may follow a lead byte as the second of a double-byte character.
constexpr bool IsGbkTrail(unsigned char c) { return c >= 0x40 && c <= 0xFE && c != 0x7F; }

// Bytes of the character starting at i (i < text.size()): 2 for a lead byte that has a byte
// after it, whatever that byte is, else 1. Scanning by this step never looks at a second byte
// as if it began a character, so ASCII markers are found only where a character starts.
constexpr std::size_t GbkCharLength(std::string_view text, std::size_t i)
{
    return IsGbkLead(static_cast<unsigned char>(text[i])) && i + 1 < text.size() ? 2 : 1;
}

// True when a well-formed double-byte character starts at i: a lead byte followed by a
// byte that can be its second.
constexpr bool IsGbkPairAt(std::string_view text, std::size_t i)
{
    return i + 1 < text.size() && IsGbkLead(static_cast<unsigned char>(text[i])) &&
           IsGbkTrail(static_cast<unsigned char>(text[i + 1]));
}

// The length of the longest start of the text that fits in maxBytes without splitting a
// character (characters as GbkCharLength steps them).
std::size_t GbkCutLength(std::string_view gbk, std::size_t maxBytes);
// That start itself.
std::string CutGbk(std::string_view gbk, std::size_t maxBytes);

// Decodes GBK bytes; bytes that are not GBK become U+FFFD.
QString FromGbk(std::string_view gbk);
// Encodes to GBK; characters GBK lacks become '?'.
std::string ToGbk(const QString& text);
// Encodes to GBK, refusing (empty) a text with a character GBK lacks instead of altering it:
// for input that is stored or sent on as the member typed it.
std::optional<std::string> EncodeGbkStrict(const QString& text);
// For literals written in UTF-8 source files; convert once and keep the result.
std::string Utf8ToGbk(std::string_view utf8);
