// The reply lists in "Reply.dat".
#include "client/catalogues/Reply.h"
#include "shared/GbkText.h"
#include "tests/shared/TempProgramFolder.h"

#include <gtest/gtest.h>

namespace {

// Tests TReply, which keeps the list of texts for one kind in its own section of Reply.dat in the
// program folder. Constructing a TReply reads the file, TakeTexts replaces the list and saves it,
// SaveReplies writes the keys renumbered from 1, and LoadReplies reads the file again. Each test
// uses a fresh temporary program folder, so Reply.dat starts out absent.
std::string G(const char* utf8) { return Utf8ToGbk(utf8); }

TEST(Reply, MissingFileGivesEmptyListsAndSavingCreatesIt)
{
    TTempProgramFolder folder;
    TReply quick(TReplyKind::ShortCut);
    EXPECT_TRUE(quick.Texts().empty());
    // With no file, the list is empty and any index out of range gives an empty text.
    EXPECT_EQ(quick.ReplyText(0), "");

    ASSERT_TRUE(quick.TakeTexts({G("大家好"), G("欢迎光临\\e101")}));
    // Saving creates the file, and the section comes first in it.
    EXPECT_EQ(folder.Read("Reply.dat").find("[ShortCut]"), 0u);

    TReply again(TReplyKind::ShortCut);
    EXPECT_EQ(again.Texts(), (std::vector<std::string>{G("大家好"), G("欢迎光临\\e101")}));
    EXPECT_EQ(again.ReplyText(1), G("欢迎光临\\e101"));
    EXPECT_EQ(again.ReplyText(2), "");
    EXPECT_EQ(again.ReplyText(-1), "");
    EXPECT_TRUE(TReply(TReplyKind::Auto).Texts().empty());
}

TEST(Reply, ReadsAnyKeysInFileOrderAndRenumbersOnSave)
{
    TTempProgramFolder folder;
    // The section name matches whatever its case. Keys 9 and 5 are read in file order, not by
    // value.
    folder.Write("Reply.dat", "[Auto]\r\n1=away\r\n[shortcut]\r\n9=second? no, first\r\n5=then this\r\n");
    TReply quick(TReplyKind::ShortCut);
    ASSERT_EQ(quick.Texts(), (std::vector<std::string>{"second? no, first", "then this"}));

    ASSERT_TRUE(quick.SaveReplies());
    const std::string saved = folder.Read("Reply.dat");
    EXPECT_NE(saved.find("1=second? no, first"), std::string::npos);
    EXPECT_NE(saved.find("2=then this"), std::string::npos);
    // Old keys are dropped when the list is renumbered. The Auto section is written back
    // unchanged.
    EXPECT_EQ(saved.find("9="), std::string::npos);
    EXPECT_EQ(TReply(TReplyKind::Auto).Texts(), std::vector<std::string>{"away"}); // untouched
}

TEST(Reply, ShorterListErasesTheOldKeysAndLineBreaksStayInOneValue)
{
    TTempProgramFolder folder;
    TReply quick(TReplyKind::ShortCut);
    ASSERT_TRUE(quick.TakeTexts({"a", "b", "c"}));
    // CR and LF each become a space, so the text stays in one value, and everything after the
    // first "=" belongs to the value.
    ASSERT_TRUE(quick.TakeTexts({"one\r\ntwo=2"}));
    TReply reread(TReplyKind::ShortCut);
    EXPECT_EQ(reread.Texts(), std::vector<std::string>{"one  two=2"});

    ASSERT_TRUE(quick.TakeTexts({}));
    EXPECT_TRUE(TReply(TReplyKind::ShortCut).Texts().empty());
}

TEST(Reply, LoadingAgainPicksUpAnotherWindowsChanges)
{
    TTempProgramFolder folder;
    TReply first(TReplyKind::Auto);
    TReply second(TReplyKind::Auto);
    // Each TReply keeps its own copy, so the second one only sees the change after LoadReplies.
    ASSERT_TRUE(first.TakeTexts({"x"}));
    EXPECT_TRUE(second.Texts().empty());
    second.LoadReplies();
    EXPECT_EQ(second.Texts(), std::vector<std::string>{"x"});
}

TEST(Reply, CaptionsAreShortenedFromTwentyFourBytes)
{
    struct TCase {
        std::string Text;
        std::string Caption;
    } cases[] = {
        {std::string(23, 'a'), std::string(23, 'a')},
        {std::string(24, 'a'), std::string(21, 'a') + "..."},
        {std::string(20, 'a') + G("中文字"), std::string(20, 'a') + G("中") + "..."}, // 22 bytes kept
        {"", ""},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(ReplyCaption(c.Text), c.Caption) << c.Text;
}

} // namespace
