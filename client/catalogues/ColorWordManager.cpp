/*
 * Loads the colour-word snippets from an XML catalogue into a vector and finds them by number.
 * Both load paths set the loaded flag before parsing and pass the parsed document to Fill. Fill
 * appends one record per "item" and runs each snippet through PointImagesAt, so that its "images/"
 * references point into the given folder. LoadColorWords does its work only once per manager,
 * while LoadFromXml always clears the list and fills it again.
 */
#include "client/catalogues/ColorWordManager.h"

#include "client/catalogues/CatalogueXml.h"
#include "shared/GbkText.h"
#include "shared/ProgramFolder.h"


namespace {

constexpr TCatalogueField kNumber{"index", 2};
constexpr TCatalogueField kName{"Name", 10};
constexpr TCatalogueField kHtml{"html", 2999};

// A GBK lead byte lies in 0x81..0xFE, and the byte after it belongs to the same character.
bool IsGbkLead(unsigned char c) { return c >= 0x81 && c <= 0xFE; }

char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Only the text is lowered, so the prefix must already be lowercase: "IMAGES/" as a prefix would
// never match.
bool StartsWithNoCase(std::string_view text, std::string_view prefix)
{
    if (text.size() < prefix.size())
        return false;
    for (size_t i = 0; i < prefix.size(); ++i) {
        if (Lower(text[i]) != prefix[i])
            return false;
    }
    return true;
}

} // namespace

void TColorWordManager::LoadColorWords(const QString& folder)
{
    // The flag is set before the file is read, so a missing or broken file is not tried again on
    // the next call.
    if (FLoaded)
        return;
    FLoaded = true;
    const QString path = WithTrailingSlash(folder);
    if (const auto xml = TCatalogueXml::ParseFile(path + QStringLiteral("word.xml")))
        Fill(*xml, ToGbk(path));
}

bool TColorWordManager::LoadFromXml(std::string_view bytes, std::string_view folder)
{
    FLoaded = true;
    FWords.clear();
    const auto xml = TCatalogueXml::Parse(bytes);
    if (!xml)
        return false;
    Fill(*xml, folder);
    return true;
}

void TColorWordManager::Fill(const TCatalogueXml& xml, std::string_view folder)
{
    for (auto& r : xml.Records("item", {kNumber, kName, kHtml}))
        FWords.push_back({std::move(r[0]), std::move(r[1]), PointImagesAt(r[2], folder)});
}

std::optional<std::string> TColorWordManager::FindColorWord(int number) const
{
    // This is a text comparison. Number 5 matches "5" but not "05" or " 5", and the first match in
    // file order wins.
    const std::string key = std::to_string(number);
    for (const TColorWord& word : FWords) {
        if (word.Number == key)
            return word.Html;
    }
    return std::nullopt;
}

QString ColorWordFolderPath()
{
    QString folder = ResolveProgramPath(QStringLiteral("ColorWord"));
    if (folder.isEmpty())
        folder = ProgramFolder() + QStringLiteral("ColorWord");
    return folder + QLatin1Char('/');
}

std::string PointImagesAt(std::string_view html, std::string_view folder)
{
    static constexpr std::string_view kMarker = "images/";
    std::string result;
    result.reserve(html.size());
    size_t i = 0;
    while (i < html.size()) {
        if (StartsWithNoCase(html.substr(i), kMarker)) {
            result += folder;
            i += kMarker.size();
            continue;
        }
        // A double-byte character is copied whole, so its trail byte can never start a match. For
        // example, 0xB0 followed by 'i' stays as it is even when "mages/" follows. A lead byte at
        // the very end is copied alone, because substr clamps to the end.
        const size_t step = IsGbkLead(static_cast<unsigned char>(html[i])) ? 2 : 1;
        result += html.substr(i, step);
        i += step;
    }
    return result;
}
