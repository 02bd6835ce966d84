/*
 * Parses a format string once into literal runs and argument slots, then fills it by appending
 * those runs and each argument's text or decimal digits. The constructor copies every literal byte
 * into one string; each piece is either an offset and length into that string or an argument
 * index. AppendTo walks the pieces in order, and FormatString does the parse and the fill in one
 * call.
 */
#include "shared/FormatString.h"

#include <charconv>

void TFormatArg::AppendTo(std::string& out) const
{
    if (FIsText) {
        out.append(FText);
        return;
    }
    // The longest int64 value, "-9223372036854775808", is 20 characters, so to_chars always fits
    // here.
    char buffer[24];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, FNumber);
    out.append(buffer, result.ptr);
}

TFormatTemplate::TFormatTemplate(std::string_view format)
{
    FLiterals.reserve(format.size());
    std::size_t literalStart = 0;  // offset in FLiterals of the literal being collected
    std::size_t nextArg = 0;
    auto closeLiteral = [&] {
        // Two slots in a row leave no literal between them, and no empty piece is recorded.
        if (FLiterals.size() > literalStart)
            FPieces.push_back({literalStart, FLiterals.size() - literalStart, false});
        literalStart = FLiterals.size();
    };

    std::size_t i = 0;
    while (i < format.size()) {
        char c = format[i];
        if (c != '%') {
            FLiterals.push_back(c);
            ++i;
            continue;
        }
        if (i + 1 < format.size() && format[i + 1] == '%') {
            FLiterals.push_back('%');
            i += 2;
            continue;
        }
        // "%" [index ":"] ("s" | "d")
        std::size_t j = i + 1;
        std::size_t index = nextArg;
        std::size_t digitsEnd = j;
        while (digitsEnd < format.size() && format[digitsEnd] >= '0' && format[digitsEnd] <= '9')
            ++digitsEnd;
        // Digits count as an index only when a colon follows: "%1:s" takes argument 1, but in
        // "%12s" the percent sign is copied literally and "12s" follows as text.
        if (digitsEnd > j && digitsEnd < format.size() && format[digitsEnd] == ':') {
            // If the digits overflow size_t, from_chars leaves index at nextArg.
            std::from_chars(format.data() + j, format.data() + digitsEnd, index);
            j = digitsEnd + 1;
        }
        if (j < format.size()) {
            // ORing in 0x20 lowercases ASCII letters, so "%S" and "%D" also count as slots.
            char type = static_cast<char>(format[j] | 0x20);
            if (type == 's' || type == 'd') {
                closeLiteral();
                FPieces.push_back({index, 0, true});
                // A plain slot after "%2:s" takes argument 3.
                nextArg = index + 1;
                i = j + 1;
                continue;
            }
        }
        // Only the percent sign is copied here; the bytes after it are read again as literal text
        // on the next pass.
        FLiterals.push_back('%');
        ++i;
    }
    closeLiteral();
    FLiteralSize = FLiterals.size();
}

std::size_t TFormatTemplate::SlotCount() const
{
    std::size_t count = 0;
    for (const TPiece& piece : FPieces)
        count += piece.Slot ? 1 : 0;
    return count;
}

void TFormatTemplate::AppendTo(std::string& out, std::initializer_list<TFormatArg> args) const
{
    const TFormatArg* first = args.begin();
    for (const TPiece& piece : FPieces) {
        // A slot whose index is past the end of args appends nothing.
        if (!piece.Slot)
            out.append(FLiterals, piece.Offset, piece.Length);
        else if (piece.Offset < args.size())
            first[piece.Offset].AppendTo(out);
    }
}

std::string TFormatTemplate::Fill(std::initializer_list<TFormatArg> args) const
{
    std::string out;
    out.reserve(FLiteralSize + 32 * args.size());
    AppendTo(out, args);
    return out;
}

std::string FormatString(std::string_view format, std::initializer_list<TFormatArg> args)
{
    return TFormatTemplate(format).Fill(args);
}
