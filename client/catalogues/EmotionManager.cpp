/*
 * Holds the emotion tabs and pictures read from an XML catalogue and answers lookups on them.
 * LoadEmotions reads the file only the first time, while LoadFromXml clears both lists and fills
 * them from bytes. Both go through Fill, which appends the "FaceTab" records to the tabs and the
 * "FC" records to the emotions, in file order. An emotion belongs to a tab by its position in the
 * tab list, not by matching the tab's number text. Free functions give the folder, the VIP rule
 * for sending an emotion, and the refusal text for that rule.
 */
#include "client/catalogues/EmotionManager.h"

#include "client/catalogues/CatalogueXml.h"
#include "shared/GbkText.h"
#include "shared/ProgramFolder.h"

#include <charconv>

namespace {

constexpr TCatalogueField kTabNumber{"nType", 2};
constexpr TCatalogueField kTabName{"TabName", 10};
constexpr TCatalogueField kFileName{"FP", 10};
constexpr TCatalogueField kDescription{"FN", 20};

// A decimal number with an optional sign, or the fallback.
int DecimalOr(std::string_view text, int fallback)
{
    // from_chars does not accept a leading '+', so it is dropped first. With that, "+7" gives 7,
    // "-3" gives -3, and "" gives the fallback.
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be consumed, so "7x" gives the fallback rather than 7.
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        return fallback;
    return value;
}

} // namespace

void TEmotionManager::LoadEmotions(const QString& folder)
{
    // The flag is set before the read, so a failed read leaves the lists empty and is not retried.
    if (FLoaded)
        return;
    FLoaded = true;
    const QString path = WithTrailingSlash(folder);
    if (const auto xml = TCatalogueXml::ParseFile(path + QStringLiteral("faceconfig.xml")))
        Fill(*xml);
}

bool TEmotionManager::LoadFromXml(std::string_view bytes)
{
    FLoaded = true;
    FTabs.clear();
    FEmotions.clear();
    const auto xml = TCatalogueXml::Parse(bytes);
    if (!xml)
        return false;
    Fill(*xml);
    return true;
}

void TEmotionManager::Fill(const TCatalogueXml& xml)
{
    for (auto& r : xml.Records("FaceTab", {kTabNumber, kTabName}))
        FTabs.push_back({std::move(r[0]), std::move(r[1])});
    for (auto& r : xml.Records("FC", {kFileName, kTabNumber, kDescription}))
        FEmotions.push_back({std::move(r[0]), std::move(r[1]), std::move(r[2])});
}

const TEmotionTab* TEmotionManager::FindTab(std::string_view number) const
{
    for (const TEmotionTab& tab : FTabs) {
        if (tab.Number == number)
            return &tab;
    }
    return nullptr;
}

const TEmotion* TEmotionManager::FindEmotion(std::string_view fileName) const
{
    for (const TEmotion& emotion : FEmotions) {
        if (emotion.FileName == fileName)
            return &emotion;
    }
    return nullptr;
}

int TEmotionManager::TabPosition(const TEmotion& emotion) const
{
    // Worked example with three tabs: " 2" gives 2, "abc" falls back to 1, and "5" gives 0.
    const int position = DecimalOr(TrimBlanks(emotion.TabNumber), 1);
    return position >= 1 && position <= static_cast<int>(FTabs.size()) ? position : 0;
}

std::vector<const TEmotion*> TEmotionManager::EmotionsOfTab(int position) const
{
    std::vector<const TEmotion*> result;
    // Without this check, position 0 would collect the emotions whose tab number points at no tab.
    if (position < 1)
        return result;
    for (const TEmotion& emotion : FEmotions) {
        if (TabPosition(emotion) == position)
            result.push_back(&emotion);
    }
    return result;
}

QString EmotionFolderPath()
{
    QString folder = ResolveProgramPath(QStringLiteral("emotions"));
    if (folder.isEmpty())
        folder = ProgramFolder() + QStringLiteral("Emotions");
    return folder + QLatin1Char('/');
}

bool MayUseEmotion(int role, int vipLevel, std::string_view tabNumber)
{
    // Everyone else may send only the emotions whose tab number, after trimming, is exactly "1".
    if (role > 1 && vipLevel > 100)
        return true;
    return TrimBlanks(tabNumber) == "1";
}

const std::string& VipEmotionRefusal()
{
    // The text is converted to GBK once, on the first call, and the same string is returned
    // afterwards.
    static const std::string text = Utf8ToGbk("您还不能发送会员表情，升级成VIP后才可以使用！");
    return text;
}
