// Strict conversion of form input to the GBK bytes the store and the frames
// carry: a text GBK cannot represent is refused rather than altered.
#pragma once

#include <QString>

#include <optional>
#include <string>

std::optional<std::string> EncodeGbkStrict(const QString& text);
