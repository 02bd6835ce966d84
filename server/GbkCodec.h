// GBK <-> Unicode for the server's web pages and its seeded texts. The store
// and the frames carry GBK bytes; pages and form input are UTF-8.
#pragma once

#include <QString>

#include <optional>
#include <string>
#include <string_view>

QString DecodeGbk(std::string_view gbk);
// nullopt when the text holds a character GBK cannot represent.
std::optional<std::string> EncodeGbk(const QString& text);
// For texts written in this source code, which are all representable.
std::string GbkLiteral(const char* utf8);
