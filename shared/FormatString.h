// Fills the format strings the system's texts are written in: "%s" and "%d"
// take the next argument, "%N:s" / "%N:d" take argument N (counting from 0)
// and the plain ones continue after it, "%%" is one percent sign.
// Arguments are inserted as they are; nothing in them is read as a format.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

// One argument: a text or a whole number.
class TFormatArg {
public:
    TFormatArg(std::string_view text) : FText(text), FIsText(true) {}
    TFormatArg(const std::string& text) : FText(text), FIsText(true) {}
    TFormatArg(const char* text) : FText(text), FIsText(true) {}
    template <typename T, typename = std::enable_if_t<std::is_integral_v<T>>>
    TFormatArg(T number) : FNumber(static_cast<int64_t>(number)), FIsText(false) {}

    void AppendTo(std::string& out) const;

private:
    std::string_view FText;
    int64_t FNumber = 0;
    bool FIsText;
};

// A format string split once into literal pieces and argument slots, so that
// filling it costs only the appends.
class TFormatTemplate {
public:
    explicit TFormatTemplate(std::string_view format);

    void AppendTo(std::string& out, std::initializer_list<TFormatArg> args) const;
    std::string Fill(std::initializer_list<TFormatArg> args) const;

    // Literal bytes only, for sizing the result.
    std::size_t LiteralSize() const { return FLiteralSize; }
    // Number of argument slots.
    std::size_t SlotCount() const;

private:
    struct TPiece {
        std::size_t Offset;  // into FLiterals, or the argument index when Slot
        std::size_t Length;
        bool Slot;
    };
    std::string FLiterals;
    std::vector<TPiece> FPieces;
    std::size_t FLiteralSize = 0;
};

// One-off form: parses and fills. Missing arguments insert nothing; an unknown
// specifier is copied as it stands.
std::string FormatString(std::string_view format, std::initializer_list<TFormatArg> args);
