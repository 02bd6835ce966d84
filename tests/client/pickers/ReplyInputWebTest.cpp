// The reply input around the real chat edit: a reply's emotion codes come back as pictures
// and leave as the same codes; Enter in the edit takes the reply.
#include "client/chat/HtmlChatEdit.h"
#include "client/chat/ReplyChatEditor.h"
#include "client/pickers/ReplyInputForm.h"
#include "shared/GbkText.h"
#include "tests/client/web/WebTestSupport.h"

#include <QPushButton>

#include <gtest/gtest.h>

namespace {

std::string G(const char* utf8) { return Utf8ToGbk(utf8); }

struct TShownInput {
    TReplyChatEditor* Editor;
    std::unique_ptr<TfrmReplyInput> Window;
};

TShownInput ShowInput(const std::string& text)
{
    auto editor = std::make_unique<TReplyChatEditor>(TestProfile());
    TReplyChatEditor* raw = editor.get();
    auto window = std::make_unique<TfrmReplyInput>(std::move(editor), nullptr);
    window->Prepare(text);
    window->show();
    EXPECT_TRUE(WaitUntil([&] { return raw->Edit().Editable() && raw->Edit().Idle(); }));
    return {raw, std::move(window)};
}

TEST(ReplyInputWeb, EmotionCodesComeBackAsPicturesAndLeaveAsCodes)
{
    TShownInput input = ShowInput(G("欢迎\\e107光临"));
    THtmlChatEdit& edit = input.Editor->Edit();
    // Shortly after showing, the codes are replaced by the pictures they stand for.
    ASSERT_TRUE(WaitUntil([&] {
        return edit.Idle() && Eval(edit, QStringLiteral("document.getElementById('idEditbox').contentDocument"
                                                         ".querySelectorAll('img').length"))
                                      .toInt() == 1;
    }));
    EXPECT_EQ(edit.TextLength(), static_cast<int>(G("欢迎\\e107光临").size()));

    input.Window->OkButton()->click();
    EXPECT_EQ(input.Window->result(), QDialog::Accepted);
    EXPECT_EQ(input.Window->Result(), G("欢迎\\e107光临"));
}

TEST(ReplyInputWeb, EnterInTheEditTakesTheReply)
{
    TShownInput input = ShowInput("");
    THtmlChatEdit& edit = input.Editor->Edit();
    // Offscreen, keys sent before the page has taken focus can be lost on a busy machine:
    // focus and type again until the text arrived.
    bool typed = false;
    for (int attempt = 0; attempt < 4 && !typed; ++attempt) {
        edit.ClearEdit();
        input.Window->activateWindow();
        edit.FocusEdit();
        ASSERT_TRUE(WaitUntil([&] { return edit.Idle(); }));
        QTest::keyClicks(InputWidget(edit), QStringLiteral("see you"));
        typed = WaitUntil([&] { return edit.Idle() && edit.TextLength() == 7; }, 5000);
    }
    ASSERT_TRUE(typed);
    QTest::keyClick(InputWidget(edit), Qt::Key_Return);
    ASSERT_TRUE(WaitUntil([&] { return input.Window->result() == QDialog::Accepted; }));
    EXPECT_EQ(input.Window->Result(), "see you");
}

} // namespace
