// The colour-word catalogue: ready-made HTML snippets listed in "word.xml" of the colour-word
// folder, sent as "\ColorWord<n>" and shown from every receiver's own copy. Texts are GBK bytes.
#pragma once

#include <QString>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

class TCatalogueXml;

struct TColorWord {
    std::string Number; // "index", at most 2 bytes
    std::string Name;   // "Name", at most 10 bytes: the menu caption
    std::string Html;   // "html", at most 2999 bytes, pictures pointing into the folder
};

class TColorWordManager {
public:
    // Unless already loaded: reads "word.xml" in the folder and points every "images/" of the
    // snippets (any letter case) at the folder. Counts as loaded afterwards even when the
    // file was missing or broken.
    void LoadColorWords(const QString& folder);
    // The same from the file's bytes, with the folder text (GBK) that replaces "images/".
    bool LoadFromXml(std::string_view bytes, std::string_view folder);
    bool Loaded() const { return FLoaded; }

    const std::vector<TColorWord>& ColorWords() const { return FWords; }
    // The snippet whose number text is the decimal number, nothing when none is.
    std::optional<std::string> FindColorWord(int number) const;

private:
    void Fill(const TCatalogueXml& xml, std::string_view folder);

    std::vector<TColorWord> FWords;
    bool FLoaded = false;
};

// The absolute colour-word folder with a trailing '/': "ColorWord" under the program folder,
// found whatever the spelling of its letters.
QString ColorWordFolderPath();
// Replaces every "images/" (ASCII letters in any case, outside double-byte characters).
std::string PointImagesAt(std::string_view html, std::string_view folder);
