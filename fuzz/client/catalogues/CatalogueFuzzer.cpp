// The emotion and colour-word catalogues read from arbitrary XML: nothing crashes and every
// value keeps to its size.
#include "client/catalogues/ColorWordManager.h"
#include "client/catalogues/EmotionManager.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

// Aborting turns a broken property into a crash the fuzzer records.
void Check(bool condition)
{
    if (!condition)
        std::abort();
}

void CheckValue(const std::string& value, size_t maxBytes)
{
    Check(value.size() <= maxBytes);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);

    TEmotionManager emotions;
    emotions.LoadFromXml(bytes);
    // Whatever the bytes, the manager must report itself loaded.
    Check(emotions.Loaded());
    for (const TEmotionTab& tab : emotions.Tabs()) {
        CheckValue(tab.Number, 2);
        CheckValue(tab.Name, 10);
    }
    size_t placed = 0;
    // Tab positions run from 1 to the tab count. Summed over all tabs, the emotions placed cannot
    // exceed the number loaded.
    for (int position = 1; position <= static_cast<int>(emotions.Tabs().size()); ++position)
        placed += emotions.EmotionsOfTab(position).size();
    Check(placed <= emotions.Emotions().size());
    for (const TEmotion& emotion : emotions.Emotions()) {
        CheckValue(emotion.FileName, 10);
        CheckValue(emotion.TabNumber, 2);
        CheckValue(emotion.Description, 20);
        // Every loaded emotion must be found again by its own file name.
        Check(emotions.FindEmotion(emotion.FileName) != nullptr);
    }

    TColorWordManager words;
    words.LoadFromXml(bytes, "F/");
    for (const TColorWord& word : words.ColorWords()) {
        CheckValue(word.Number, 2);
        CheckValue(word.Name, 10);
    }
    // Lookups from -1 to 100, inside and outside the loaded numbers, need only return; their
    // results are not checked.
    for (int number = -1; number <= 100; ++number)
        words.FindColorWord(number);
    return 0;
}
