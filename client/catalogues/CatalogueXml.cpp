/*
 * Parses a catalogue from memory or from a file with pugixml. The document and its root element
 * stay behind a private struct, so the header needs no pugixml. Records walks the root children
 * with a given name. For each listed field it takes the text of that field's child element, trims
 * the blanks and cuts the result to the field's byte limit with CutGbk.
 */
#include "client/catalogues/CatalogueXml.h"

#include <QFile>

#include <pugixml.hpp>

namespace {

bool IsGbkLead(unsigned char c) { return c >= 0x81 && c <= 0xFE; }

// The text of an element: its character data and CDATA sections joined.
std::string ElementText(const pugi::xml_node& element)
{
    std::string text;
    // Only direct text children count: for <Name> a<b>x</b>c </Name> the result is " ac ".
    for (const pugi::xml_node& child : element.children()) {
        if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata)
            text += child.value();
    }
    return text;
}

} // namespace

struct TCatalogueXml::TDocument {
    pugi::xml_document Document;
    pugi::xml_node Root;
};

TCatalogueXml::TCatalogueXml(std::unique_ptr<TDocument> document) : FDocument(std::move(document)) {}
// The moves and the destructor are defaulted here, where TDocument is complete.
TCatalogueXml::TCatalogueXml(TCatalogueXml&&) noexcept = default;
TCatalogueXml& TCatalogueXml::operator=(TCatalogueXml&&) noexcept = default;
TCatalogueXml::~TCatalogueXml() = default;

std::optional<TCatalogueXml> TCatalogueXml::Parse(std::string_view bytes)
{
    auto document = std::make_unique<TDocument>();
    // GBK passes through as bytes: none of its second bytes is markup, and declaring UTF-8
    // keeps pugixml from converting anything.
    const pugi::xml_parse_result result =
        document->Document.load_buffer(bytes.data(), bytes.size(), pugi::parse_default, pugi::encoding_utf8);
    if (!result)
        return std::nullopt;
    // Gives the first top-level element whatever its name; a document with no element fails.
    document->Root = document->Document.document_element();
    if (!document->Root)
        return std::nullopt;
    // Root points into Document inside the same heap object, so moving the pointer keeps the root
    // valid.
    return TCatalogueXml(std::move(document));
}

std::optional<TCatalogueXml> TCatalogueXml::ParseFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray bytes = file.readAll();
    return Parse(std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())));
}

std::vector<TCatalogueRecord> TCatalogueXml::Records(const char* recordName,
                                                     std::initializer_list<TCatalogueField> fields) const
{
    std::vector<TCatalogueRecord> records;
    // A record's missing field yields an empty node, and its text reads as empty.
    for (const pugi::xml_node& node : FDocument->Root.children(recordName)) {
        TCatalogueRecord record;
        record.reserve(fields.size());
        for (const TCatalogueField& field : fields)
            record.push_back(CutGbk(TrimBlanks(ElementText(node.child(field.Name))), field.MaxBytes));
        records.push_back(std::move(record));
    }
    return records;
}

std::string TrimBlanks(std::string_view text)
{
    size_t first = 0;
    size_t last = text.size();
    // The unsigned cast keeps GBK bytes at 0x80 and above from counting as blanks; "\t a b\n"
    // becomes "a b", and text that is all blanks becomes empty.
    while (first < last && static_cast<unsigned char>(text[first]) <= ' ')
        ++first;
    while (last > first && static_cast<unsigned char>(text[last - 1]) <= ' ')
        --last;
    return std::string(text.substr(first, last - first));
}

