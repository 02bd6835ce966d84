// Conversion between the GBK bytes used inside the engine and on the wire, and Qt's text.
#pragma once

#include <QString>
#include <string>
#include <string_view>

// Decodes GBK bytes; bytes that are not GBK become U+FFFD.
QString FromGbk(std::string_view gbk);
// Encodes to GBK; characters GBK lacks become '?'.
std::string ToGbk(const QString& text);
// For literals written in UTF-8 source files; convert once and keep the result.
std::string Utf8ToGbk(std::string_view utf8);
