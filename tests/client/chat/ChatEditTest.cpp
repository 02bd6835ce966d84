// The chat edit in a real browser: typed content becomes message text, Enter and its
// limit, the font, and pasted or dropped HTML.
#include "client/chat/ChatText.h"
#include "client/chat/HtmlChatEdit.h"
#include "client/chat/HtmlChatView.h"
#include "shared/GbkText.h"
#include "tests/client/web/WebTestSupport.h"

#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QResource>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

std::unique_ptr<THtmlChatEdit> ShownEdit()
{
    auto edit = std::make_unique<THtmlChatEdit>(TestProfile());
    bool navigated = false;
    // The handler captures the local flag by reference, so it is cleared before returning; a later
    // navigation would otherwise write to a dead stack variable.
    edit->OnNavigateComplete2 = [&](THtmlChatEdit*) { navigated = true; };
    edit->resize(400, 80);
    edit->show();
    // A failed wait is only reported through EXPECT, and the edit is still returned to the caller.
    EXPECT_TRUE(WaitUntil([&] { return edit->Editable(); }));
    EXPECT_TRUE(navigated);
    edit->OnNavigateComplete2 = nullptr;
    edit->FocusEdit();
    // Waiting for Idle after focusing keeps the first typed keys from arriving before the caret is
    // in the editor.
    EXPECT_TRUE(WaitUntil([&] { return edit->Idle(); }));
    return edit;
}

void Type(THtmlChatEdit& edit, const QString& text)
{
    // Keys go to the widget that takes the browser's input, so they pass through the page as a
    // member's typing would.
    QTest::keyClicks(InputWidget(edit), text);
}

void Press(THtmlChatEdit& edit, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QTest::keyClick(InputWidget(edit), key, modifiers);
}

std::string Wrapped(const char* utf8)
{
    // The expected message in GBK: the typed HTML inside the default font wrapper, 10pt 宋体 in
    // black.
    return Utf8ToGbk(std::string("<FONT STYLE=\"font:10pt 宋体; color:#000000\">") + utf8 + "</FONT>");
}

QString EditorBody(THtmlChatEdit& edit)
{
    // Reads the body of the idEditbox frame, where typed and inserted content lives.
    return Eval(edit, QStringLiteral("document.getElementById('idEditbox').contentDocument.body.innerHTML")).toString();
}

}  // namespace

TEST(ChatEdit, TypedContentBecomesMessageText)
{
    auto edit = ShownEdit();
    std::vector<std::string> sent;
    edit->OnEnterChat = [&](THtmlChatEdit* sender) { sent.push_back(sender->GetChatHtml()); };
    // Waits for Idle first so pending keystrokes have landed, then presses Return and waits until
    // the count-th message is recorded; a timeout returns false so ASSERT stops the test.
    const auto enter = [&](std::size_t count) {
        EXPECT_TRUE(WaitUntil([&] { return edit->Idle(); }));
        Press(*edit, Qt::Key_Return);
        return WaitUntil([&] { return sent.size() == count; });
    };

    Type(*edit, QStringLiteral("hi"));
    ASSERT_TRUE(WaitUntil([&] { return edit->TextLength() == 2; }));
    // An emotion goes between the two words; sent[0] expects it as \e107 between "hi" and "there".
    edit->InsertImage(TestProgramFolder() + QStringLiteral("emotions/"), QStringLiteral("7.gif"));
    ASSERT_TRUE(WaitUntil([&] { return edit->Idle(); }));
    Type(*edit, QStringLiteral("there"));
    ASSERT_TRUE(enter(1));
    EXPECT_EQ(sent[0], Wrapped("hi\\e107there"));
    // The edit keeps the folder of the last inserted image.
    EXPECT_EQ(edit->ImagePath(), TestProgramFolder() + QStringLiteral("emotions/"));
    EXPECT_EQ(edit->TextLength(), 0) << "reading empties the editor";
    ASSERT_TRUE(WaitUntil([&] { return EditorBody(*edit).isEmpty(); }));

    Type(*edit, QStringLiteral("one"));
    // Ctrl+Return breaks the line without sending; the break arrives in the message as one space,
    // as sent[1] shows.
    Press(*edit, Qt::Key_Return, Qt::ControlModifier);
    Type(*edit, QStringLiteral("two"));
    ASSERT_TRUE(enter(2));
    EXPECT_EQ(sent[1], Wrapped("one two"));

    Type(*edit, QStringLiteral("a<b"));
    ASSERT_TRUE(enter(3));
    // A typed markup character is escaped, so tags cannot be sent by typing them.
    EXPECT_EQ(sent[2], Wrapped("a&lt;b"));

    QApplication::clipboard()->setText(QStringLiteral("<B>x</B>"));
    Press(*edit, Qt::Key_V, Qt::ControlModifier);
    ASSERT_TRUE(enter(4));
    EXPECT_EQ(sent[3], Wrapped("&lt;b&gt;x&lt;/b&gt;")) << "pasted as HTML; its markup arrives as text";

    // An image from the VIP folder gives an escape with a capital E, unlike the one from the
    // emotions folder.
    edit->InsertImage(TestProgramFolder() + QStringLiteral("VIPEmotions/"), QStringLiteral("120.gif"));
    ASSERT_TRUE(enter(5));
    EXPECT_EQ(sent[4], Wrapped("\\E220"));

    // Ctrl+Q is the component's own key: the browser never sees it.
    Type(*edit, QStringLiteral("zz"));
    ASSERT_TRUE(WaitUntil([&] { return edit->TextLength() == 2; }));
    Press(*edit, Qt::Key_Q, Qt::ControlModifier);
    EXPECT_EQ(edit->TextLength(), 0);
    ASSERT_TRUE(WaitUntil([&] { return EditorBody(*edit).isEmpty(); }));

    // Enter on an empty editor fires nothing and starts no paragraph.
    Press(*edit, Qt::Key_Return);
    // Nothing is awaited here, so a fixed pause gives a wrongly fired send time to show before
    // counting.
    QTest::qWait(300);
    EXPECT_EQ(sent.size(), 5u);
    EXPECT_EQ(EditorBody(*edit), QString());
}

// The pop-up menu and its keys act on the selection; items that have nothing to
// act on are disabled when the menu opens.
TEST(ChatEdit, MenuAndKeysActOnTheSelection)
{
    auto edit = ShownEdit();
    QMenu& menu = *edit->EditMenu();
    // A right click in the page, as the member does; captions without their shortcut marks.
    const auto open = [&] {
        // The menu is read while it is the active pop-up and closed so the next call can open it
        // again; after 10 s without it an empty list is returned and the comparison fails.
        QTest::mouseClick(InputWidget(*edit), Qt::RightButton, {}, QPoint(20, 20));
        std::vector<std::pair<QString, bool>> items;
        if (!WaitUntil([&] { return QApplication::activePopupWidget() == &menu; }, 10000)) return items;
        for (QAction* action : menu.actions())
            items.emplace_back(action->text().remove(QLatin1Char('&')), action->isEnabled());
        menu.close();
        return items;
    };
    using TItems = std::vector<std::pair<QString, bool>>;
    // Captions in menu order with their enabled state: select all and clear need text, copy and
    // cut need a selection, paste is always enabled.
    const auto items = [](bool text, bool selection) {
        return TItems{{QStringLiteral("全选(Ctrl+A)"), text},
                      {QStringLiteral("复制(Ctrl+C)"), selection},
                      {QStringLiteral("粘贴(Ctrl+V)"), true},
                      {QStringLiteral("剪切(Ctrl+X)"), selection},
                      {QStringLiteral("清除(Ctrl+Q)"), text}};
    };
    EXPECT_EQ(open(), items(false, false));

    Type(*edit, QStringLiteral("abc"));
    ASSERT_TRUE(WaitUntil([&] { return edit->TextLength() == 3 && edit->Idle(); }));
    EXPECT_EQ(open(), items(true, false));

    Press(*edit, Qt::Key_A, Qt::ControlModifier);
    ASSERT_TRUE(WaitUntil([&] { return edit->selectedText() == QStringLiteral("abc"); }));
    EXPECT_EQ(open(), items(true, true));

    // Clearing first makes the wait prove that this Ctrl+C did the copy.
    QApplication::clipboard()->clear();
    Press(*edit, Qt::Key_C, Qt::ControlModifier);
    ASSERT_TRUE(WaitUntil([&] { return QApplication::clipboard()->text() == QStringLiteral("abc"); }));
    // Copy leaves the text in place; the cut below removes it.
    EXPECT_EQ(edit->TextLength(), 3);

    QApplication::clipboard()->clear();
    Press(*edit, Qt::Key_X, Qt::ControlModifier);
    ASSERT_TRUE(WaitUntil([&] { return QApplication::clipboard()->text() == QStringLiteral("abc"); }));
    ASSERT_TRUE(WaitUntil([&] { return edit->TextLength() == 0; }));
}

TEST(ChatEdit, EnterRefusesMessagesOverTheLimit)
{
    auto edit = ShownEdit();
    // The limit counts GBK bytes; 700 single-byte letters pass, as the second Enter shows.
    edit->SetMaxLength(700);
    int fired = 0;
    QStringList warnings;
    edit->OnEnterChat = [&](THtmlChatEdit* sender) {
        ++fired;
        // Reading the message empties the editor, as a real sender does.
        sender->ReadChatInfo();
    };
    edit->OnWarning = [&](const QString& text, const QString& caption) { warnings << caption + QLatin1Char('|') + text; };

    // 350 double-byte characters and one more byte: 701 bytes, counted at once.
    edit->SetText(ToGbk(QString(350, QChar(0x4E2D)) + QLatin1Char('x')));
    EXPECT_EQ(edit->TextLength(), 701);
    ASSERT_TRUE(WaitUntil([&] { return edit->Idle(); }));
    Press(*edit, Qt::Key_Return);
    ASSERT_TRUE(WaitUntil([&] { return !warnings.isEmpty(); }));
    EXPECT_EQ(warnings, QStringList{QStringLiteral("提示|您输入的字数超过最大字符限制！")});
    EXPECT_EQ(fired, 0);
    EXPECT_EQ(edit->TextLength(), 701) << "the message stays for the member to shorten";

    edit->SetText(std::string(700, 'x'));
    ASSERT_TRUE(WaitUntil([&] { return edit->Idle(); }));
    Press(*edit, Qt::Key_Return);
    ASSERT_TRUE(WaitUntil([&] { return fired == 1; }));
    EXPECT_EQ(warnings.size(), 1);

    // A picture that is no emotion: nothing is sent, nothing is lost.
    edit->SetHtml(ToGbk(QStringLiteral("<img src=\"%1Dat/laba.gif\">").arg(TestProgramFolder())));
    // An image that maps to no emotion cannot be converted: counting and reading both throw, and
    // the throw after Enter shows the picture is still there.
    EXPECT_THROW(edit->TextLength(), EChatConvertError);
    EXPECT_THROW(edit->ReadChatInfo(), EChatConvertError);
    ASSERT_TRUE(WaitUntil([&] { return edit->Idle(); }));
    Press(*edit, Qt::Key_Return);
    // Nothing should fire, so a fixed pause gives a wrong send time to appear.
    QTest::qWait(300);
    EXPECT_EQ(fired, 1);
    EXPECT_THROW(edit->TextLength(), EChatConvertError);
}

TEST(ChatEdit, FontGoesToTheBodyAndTheSentStyle)
{
    auto edit = ShownEdit();
    // The computed style of the editor body as weight|style|colour|size|decoration, the values the
    // member sees.
    const QString computed = QStringLiteral(
        "(function(){var s = getComputedStyle(document.getElementById('idEditbox').contentDocument.body);"
        "return [s.fontWeight, s.fontStyle, s.color, s.fontSize, s.textDecorationLine].join('|');})()");

    // Red is in the low byte: 0x0000FF is red 255, giving #ff0000 and rgb(255, 0, 0); 12pt is 16px
    // at 4/3 px per point.
    edit->ApplyFont(FontBold, Utf8ToGbk("宋体"), 0x0000FF, 12);
    EXPECT_EQ(edit->FontStyle(), Utf8ToGbk("font:bold 12pt 宋体; color=#ff0000"));
    ASSERT_TRUE(WaitUntil([&] { return edit->Idle(); }));
    EXPECT_EQ(Eval(*edit, computed).toString(), QStringLiteral("700|normal|rgb(255, 0, 0)|16px|none"));

    // Without bold the weight is 400; 0x00FF00 is green in either byte order, giving #00ff00; 9pt
    // is 12px.
    edit->ApplyFont(FontItalic | FontUnderline, "Arial", 0x00FF00, 9);
    EXPECT_EQ(edit->FontStyle(), "font:italic 9pt Arial; color=#00ff00; text-decoration:underline");
    ASSERT_TRUE(WaitUntil([&] { return edit->Idle(); }));
    EXPECT_EQ(Eval(*edit, computed).toString(), QStringLiteral("400|italic|rgb(0, 255, 0)|12px|underline"));
}

TEST(ChatEdit, PastedAndDroppedHtmlIsSanitized)
{
    auto edit = ShownEdit();
    // The onerror handler and the script would both set the page title if they ran; the title
    // check below shows neither did.
    QApplication::clipboard()->setText(
        QStringLiteral("<img src=\"x\" onerror=\"top.document.title='ran'\"><script>document.title='ran'</script><b>bold</b>"));
    edit->PasteClipboard();
    ASSERT_TRUE(WaitUntil([&] { return edit->Idle(); }));

    // A carriage return first: the clipboard is left alone.
    QApplication::clipboard()->setText(QStringLiteral("\r\nignored"));
    edit->PasteClipboard();

    // A drop is dispatched by script with HTML as plain text, so the drop path is checked as well
    // as PasteClipboard.
    Eval(*edit, QStringLiteral(
        "(function(){var doc = document.getElementById('idEditbox').contentDocument;"
        "var data = new DataTransfer(); data.setData('text/plain', '<i>dropped</i><img src=\"http://127.0.0.1:9/x.gif\">');"
        "doc.body.dispatchEvent(new DragEvent('drop', {dataTransfer: data, bubbles: true, cancelable: true}));})()"));
    // The drop is handled in the page, so its text is awaited before the body is read.
    ASSERT_TRUE(WaitUntil([&] { return EditorBody(*edit).contains(QLatin1String("dropped")); }));
    ASSERT_TRUE(WaitUntil([&] { return edit->Idle(); }));

    const QString body = EditorBody(*edit);
    EXPECT_FALSE(body.contains(QLatin1String("script"), Qt::CaseInsensitive)) << body.toStdString();
    EXPECT_FALSE(body.contains(QLatin1String("onerror"), Qt::CaseInsensitive)) << body.toStdString();
    EXPECT_FALSE(body.contains(QLatin1String("http:"), Qt::CaseInsensitive)) << body.toStdString();
    EXPECT_FALSE(body.contains(QLatin1String("ignored"))) << body.toStdString();
    EXPECT_EQ(Eval(*edit, QStringLiteral("document.title")).toString(), QStringLiteral("editor"));
    // Allowed markup survives here as tags, unlike Ctrl+V in the first test, which escaped it.
    EXPECT_TRUE(body.contains(QLatin1String("<b>bold</b>"))) << body.toStdString();
    EXPECT_TRUE(body.contains(QLatin1String("<i>dropped</i>"))) << body.toStdString();
}

TEST(ChatComponents, MissingStartPagesLeaveBlankPages)
{
    const QString bundle = QCoreApplication::applicationDirPath() + QStringLiteral("/RoomPages.rcc");
    // Without the bundle neither component can load its start page; unregistering must succeed for
    // the test to mean anything.
    ASSERT_TRUE(QResource::unregisterResource(bundle));

    THtmlChatEdit edit(TestProfile());
    int fired = 0;
    edit.OnEnterChat = [&](THtmlChatEdit*) { ++fired; };
    edit.show();
    ASSERT_TRUE(WaitUntil([&] { return edit.Idle(); }));
    // The edit still goes idle but never becomes editable; text, HTML and reads are then ignored,
    // giving length 0 and an empty message.
    EXPECT_FALSE(edit.Editable());
    edit.SetText("abc");
    edit.InsertHtml("<b>x</b>");
    EXPECT_EQ(edit.TextLength(), 0);
    EXPECT_EQ(edit.ReadChatInfo(), "");

    THtmlChatView view(TestProfile());
    view.show();
    // The view still accepts appended HTML on its blank page.
    view.Initialize();
    view.AppendHtml("<span>on a blank page</span>");
    ASSERT_TRUE(WaitUntil([&] { return view.Idle(); }));
    EXPECT_EQ(Eval(view, QStringLiteral("document.body.textContent")).toString(), QStringLiteral("on a blank page"));

    // Registered again so later tests in the same process find the start pages.
    QResource::registerResource(bundle);
}
