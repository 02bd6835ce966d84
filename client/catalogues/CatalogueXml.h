// Reading of the small XML catalogues shipped in the program folder (emotions, colour words).
// The files are GBK text; values come back as GBK bytes.
#pragma once

#include "shared/GbkCut.h"

#include <QString>

#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// One value of a record: the name of its element and the longest text it keeps, in bytes.
struct TCatalogueField {
    const char* Name;
    size_t MaxBytes;
};

using TCatalogueRecord = std::vector<std::string>;

// A parsed catalogue. The first top-level element is the root whatever its name; only the
// root's direct children are records.
class TCatalogueXml {
public:
    // Empty when the text is not well-formed XML or has no root element.
    static std::optional<TCatalogueXml> Parse(std::string_view bytes);
    // The whole file; empty when it cannot be read or parsed.
    static std::optional<TCatalogueXml> ParseFile(const QString& path);

    // Every root child named recordName, in file order; each value is the trimmed text of the
    // record's first child element of that field's name (empty when missing), cut to size.
    std::vector<TCatalogueRecord> Records(const char* recordName,
                                          std::initializer_list<TCatalogueField> fields) const;

    TCatalogueXml(TCatalogueXml&&) noexcept;
    TCatalogueXml& operator=(TCatalogueXml&&) noexcept;
    ~TCatalogueXml();

private:
    struct TDocument;
    explicit TCatalogueXml(std::unique_ptr<TDocument> document);
    std::unique_ptr<TDocument> FDocument;
};

// Text helpers for GBK values.
// Removes characters at or below the blank from both ends.
std::string TrimBlanks(std::string_view text);
