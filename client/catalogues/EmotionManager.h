// The emotion catalogue: tabs and pictures listed in "faceconfig.xml" of the emotion folder.
// Read once at start-up and kept for the whole program. Texts are GBK bytes.
#pragma once

#include <QString>

#include <string>
#include <string_view>
#include <vector>

class TCatalogueXml;

struct TEmotionTab {
    std::string Number; // "nType", at most 2 bytes
    std::string Name;   // "TabName", at most 10 bytes
};

struct TEmotion {
    std::string FileName;    // "FP", at most 10 bytes: the picture in the emotion folder
    std::string TabNumber;   // "nType", at most 2 bytes
    std::string Description; // "FN", at most 20 bytes: the hint
};

class TEmotionManager {
public:
    // Reads "faceconfig.xml" in the folder the first time only; afterwards the manager counts
    // as loaded even when the file was missing or broken (it then stays empty).
    void LoadEmotions(const QString& folder);
    // The same from the file's bytes; false (and empty) when they are not a catalogue.
    bool LoadFromXml(std::string_view bytes);
    bool Loaded() const { return FLoaded; }

    const std::vector<TEmotionTab>& Tabs() const { return FTabs; }
    const std::vector<TEmotion>& Emotions() const { return FEmotions; }
    // The first record of that tab number or picture file name, nullptr when none.
    const TEmotionTab* FindTab(std::string_view number) const;
    const TEmotion* FindEmotion(std::string_view fileName) const;

    // The 1-based position of the tab an emotion goes to: its tab number read as a decimal
    // number, 1 when it is not one; 0 when no tab is at that position.
    int TabPosition(const TEmotion& emotion) const;
    // The emotions of the tab at a 1-based position, in file order.
    std::vector<const TEmotion*> EmotionsOfTab(int position) const;

private:
    void Fill(const TCatalogueXml& xml);

    std::vector<TEmotionTab> FTabs;
    std::vector<TEmotion> FEmotions;
    bool FLoaded = false;
};

// The absolute emotion folder with a trailing '/': "emotions" under the program folder, found
// whatever the spelling of its letters.
QString EmotionFolderPath();

// Members with role 1 or lower, or VIP level 100 or lower, may only send emotions of tab "1".
bool MayUseEmotion(int role, int vipLevel, std::string_view tabNumber);
// The refusal shown in the chat when MayUseEmotion says no (GBK).
const std::string& VipEmotionRefusal();
