// Colour-word and reply menus, the reply editor and the reply input, offscreen.
#include "tests/client/GuiTestSupport.h"

#include "client/pickers/CatalogueMenus.h"
#include "client/catalogues/ColorWordManager.h"
#include "client/pickers/EmotionForm.h"
#include "client/pickers/EmotionFrame.h"
#include "client/pickers/PagedGrid.h"
#include "tools/art/GifWriter.h"
#include "client/catalogues/Reply.h"
#include "client/pickers/ReplyEditForm.h"
#include "client/pickers/ReplyInputForm.h"
#include "shared/GbkText.h"
#include "tests/shared/TempProgramFolder.h"

#include <QActionGroup>
#include <QDir>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QTest>
#include <QTreeWidget>

#include <deque>
#include <stdexcept>

#include <gtest/gtest.h>

namespace {

// Converts UTF-8 literals to GBK bytes for comparison with the catalogue and reply strings.
std::string G(const char* utf8) { return Utf8ToGbk(utf8); }

// Lists each action's text in menu order, with separators as "-", so whole menus can be compared
// at once.
QStringList Captions(const QMenu& menu)
{
    QStringList captions;
    for (const QAction* action : menu.actions())
        captions << (action->isSeparator() ? QStringLiteral("-") : action->text());
    return captions;
}

TEST(CatalogueMenus, ColorWordMenuHasOneExclusiveItemPerWord)
{
    TestApp();
    TColorWordManager words;
    // The name R&amp;B is XML-escaped and loads as R&B.
    ASSERT_TRUE(words.LoadFromXml(G("<w><item><index>1</index><Name>欢迎</Name><html>a</html></item>"
                                    "<item><index>2</index><Name>R&amp;B</Name><html>b</html></item></w>"),
                                  "F/"));
    QMenu menu;
    menu.addAction(QStringLiteral("old"));
    FillColorWordMenu(words, menu);
    FillColorWordMenu(words, menu); // filling again replaces
    // A single & in a Qt menu caption marks a mnemonic, so the caption carries && to show one
    // ampersand; the "old" item added above is gone.
    ASSERT_EQ(Captions(menu), (QStringList{QString::fromUtf8("欢迎"), QStringLiteral("R&&B")}));
    EXPECT_EQ(menu.actions()[1]->data().toInt(), 1);
    ASSERT_NE(menu.actions()[0]->actionGroup(), nullptr);
    EXPECT_TRUE(menu.actions()[0]->actionGroup()->isExclusive());
    EXPECT_EQ(menu.actions()[0]->actionGroup(), menu.actions()[1]->actionGroup());
    // The second fill also replaced the action group, leaving a single group under the menu.
    EXPECT_EQ(menu.findChildren<QActionGroup*>(QString(), Qt::FindDirectChildrenOnly).size(), 1);

    TColorWordManager none;
    // A folder that does not exist leaves the manager with no words, and filling then empties the
    // menu.
    none.LoadColorWords(QStringLiteral("/nonexistent/"));
    FillColorWordMenu(none, menu);
    EXPECT_TRUE(menu.actions().isEmpty());
}

TEST(CatalogueMenus, ReplyMenuEndsWithTheEditItem)
{
    TestApp();
    TTempProgramFolder folder;
    TReply quick(TReplyKind::ShortCut);
    QMenu menu;
    FillReplyMenu(quick, menu);
    // With no replies, the menu holds only the separator and the edit item, whose data is
    // kEditRepliesItem.
    EXPECT_EQ(Captions(menu), (QStringList{QStringLiteral("-"), QString::fromUtf8("编辑回复...")}));
    EXPECT_EQ(menu.actions().back()->data().toInt(), kEditRepliesItem);

    ASSERT_TRUE(quick.TakeTexts({G("大家好"), std::string(24, 'x')}));
    FillReplyMenu(quick, menu);
    // The 24-character reply is shown as its first 21 characters followed by "...".
    EXPECT_EQ(Captions(menu), (QStringList{QString::fromUtf8("大家好"), QString(21, QLatin1Char('x')) + QStringLiteral("..."),
                                           QStringLiteral("-"), QString::fromUtf8("编辑回复...")}));
    // Each reply item carries its position as data and is checkable.
    EXPECT_EQ(menu.actions()[1]->data().toInt(), 1);
    EXPECT_TRUE(menu.actions()[1]->isCheckable());
}

// Answers the editor's requests for a reply from a script, recording what it was given.
struct TScriptedInput {
    // Answers are used front first; an empty answer stands for a cancelled input.
    std::deque<std::string> Answers;
    std::vector<std::string> Asked;

    // The returned function captures this, so the TScriptedInput must outlive the editor that
    // calls it.
    TfrmReplyEdit::TReplyInput Function()
    {
        return [this](const std::string& text) {
            Asked.push_back(text);
            // When the script runs out, the function answers empty, which the editor treats as
            // cancelled.
            std::string answer = Answers.empty() ? std::string() : Answers.front();
            if (!Answers.empty())
                Answers.pop_front();
            return answer;
        };
    }
};

std::vector<std::string> ListTexts(const QTreeWidget& list)
{
    std::vector<std::string> texts;
    for (int i = 0; i < list.topLevelItemCount(); ++i)
        texts.push_back(ToGbk(list.topLevelItem(i)->text(0)));
    return texts;
}

std::string Selected(const QTreeWidget& list)
{
    const auto items = list.selectedItems();
    // Anything other than exactly one selected item is shown as a count, such as "<0 selected>",
    // so a failure says what went wrong.
    return items.size() == 1 ? ToGbk(items[0]->text(0)) : "<" + std::to_string(items.size()) + " selected>";
}

TEST(ReplyEdit, AddsModifiesAndDeletesThenSavesOnOk)
{
    TestApp();
    TTempProgramFolder folder;
    TReply quick(TReplyKind::ShortCut);
    ASSERT_TRUE(quick.TakeTexts({"a", "b", "c"}));
    TScriptedInput input;
    TfrmReplyEdit editor(quick, input.Function());
    EXPECT_EQ(editor.windowTitle(), QString::fromUtf8("编辑常用语"));
    EXPECT_EQ(editor.List()->headerItem()->text(0), QStringLiteral("Content"));
    EXPECT_EQ(editor.List()->columnWidth(0), 400);
    ASSERT_EQ(ListTexts(*editor.List()), (std::vector<std::string>{"a", "b", "c"}));

    // The first Add is answered "d", which is appended and selected; the second is answered empty.
    input.Answers = {"d", ""};
    editor.AddButton()->click();
    EXPECT_EQ(Selected(*editor.List()), "d");
    editor.AddButton()->click(); // cancelled: nothing added
    EXPECT_EQ(ListTexts(*editor.List()).size(), 4u);

    editor.List()->topLevelItem(1)->setSelected(true);
    editor.List()->setCurrentItem(editor.List()->topLevelItem(1));
    input.Answers = {"B!", ""};
    // Modify offers the current item's text, "b", to the input and replaces it with the answer.
    editor.ModifyButton()->click();
    EXPECT_EQ(input.Asked.back(), "b");
    EXPECT_EQ(Selected(*editor.List()), "B!");
    editor.ModifyButton()->click(); // cancelled: unchanged
    EXPECT_EQ(ListTexts(*editor.List())[1], "B!");

    editor.DeleteButton()->click(); // the next item takes its place
    EXPECT_EQ(ListTexts(*editor.List()), (std::vector<std::string>{"a", "c", "d"}));
    EXPECT_EQ(Selected(*editor.List()), "c");
    editor.List()->setCurrentItem(editor.List()->topLevelItem(2));
    editor.DeleteButton()->click(); // the last: the new last is selected
    EXPECT_EQ(Selected(*editor.List()), "c");

    EXPECT_EQ(quick.Texts().size(), 3u); // nothing saved yet
    editor.OkButton()->click();
    EXPECT_EQ(editor.result(), QDialog::Accepted);
    EXPECT_EQ(quick.Texts(), (std::vector<std::string>{"a", "c"}));
    // A fresh TReply of the same kind reads back the saved texts, so OK both updates quick and
    // stores the texts.
    EXPECT_EQ(TReply(TReplyKind::ShortCut).Texts(), (std::vector<std::string>{"a", "c"}));
}

TEST(ReplyEdit, DeletingTheOnlyReplyLeavesNothingSelectedAndCancelKeepsTheList)
{
    TestApp();
    TTempProgramFolder folder;
    TReply autoReply(TReplyKind::Auto);
    ASSERT_TRUE(autoReply.TakeTexts({"only"}));
    TScriptedInput input;
    TfrmReplyEdit editor(autoReply, input.Function());
    editor.DeleteButton()->click(); // nothing selected: nothing happens
    EXPECT_EQ(editor.List()->topLevelItemCount(), 1);

    editor.List()->setCurrentItem(editor.List()->topLevelItem(0));
    editor.DeleteButton()->click();
    EXPECT_EQ(editor.List()->topLevelItemCount(), 0);
    EXPECT_TRUE(editor.List()->selectedItems().isEmpty());
    // With nothing selected, Modify does not ask for input at all.
    editor.ModifyButton()->click();
    EXPECT_TRUE(input.Asked.empty());

    editor.CancelButton()->click();
    EXPECT_EQ(editor.result(), QDialog::Rejected);
    // Cancel leaves both the object and the stored texts as they were.
    EXPECT_EQ(autoReply.Texts(), std::vector<std::string>{"only"});
    EXPECT_EQ(TReply(TReplyKind::Auto).Texts(), std::vector<std::string>{"only"});
}

TEST(ReplyEdit, KeepsBytesThatUnicodeCannotCarry)
{
    TestApp();
    TTempProgramFolder folder;
    TReply quick(TReplyKind::ShortCut);
    // A trailing 0x80 byte; pressing OK without edits must write these exact bytes back.
    const std::string odd = "ok\x80";
    ASSERT_TRUE(quick.TakeTexts({odd}));
    TScriptedInput input;
    TfrmReplyEdit editor(quick, input.Function());
    editor.OkButton()->click();
    EXPECT_EQ(TReply(TReplyKind::ShortCut).Texts(), std::vector<std::string>{odd});
}

// A chat edit that records what the window does to it.
class TFakeEditor : public IReplyEditor {
public:
    // The log lives outside the fake so the test can still inspect it after the window takes
    // ownership of the editor.
    struct TLog {
        std::vector<std::string> Html;
        std::vector<QString> Images;
        int MaxLength = 0;
        int Focused = 0;
        int Length = 0;
        // When set, TextLength throws, standing in for an edit that holds a picture that is no
        // emotion.
        bool Unconvertible = false;
        std::string Content;
        std::function<void()> Enter;
    };
    explicit TFakeEditor(TLog& log) : FLog(log) {}

    QWidget* Widget() override { return &FWidget; }
    void SetMaxLength(int bytes) override { FLog.MaxLength = bytes; }
    void SetHtml(const std::string& html) override { FLog.Html.push_back(html); }
    void FocusEdit() override { ++FLog.Focused; }
    int TextLength() override
    {
        if (FLog.Unconvertible)
            throw std::runtime_error("not an emotion");
        return FLog.Length;
    }
    // Reading the content also clears it, so tests can tell whether the window read the edit.
    std::string ReadChatInfo() override { return std::exchange(FLog.Content, std::string()); }
    void InsertImage(const QString& folder, const QString& fileName) override { FLog.Images.push_back(folder + fileName); }
    // The handler is stored so that a test can call it as if Enter had been pressed.
    void SetEnterHandler(std::function<void()> handler) override { FLog.Enter = std::move(handler); }

private:
    TLog& FLog;
    QWidget FWidget;
};

class ReplyInputTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TestApp();
        // The window takes ownership of the fake editor; nullptr gives it no emotion picker.
        FInput = std::make_unique<TfrmReplyInput>(std::make_unique<TFakeEditor>(FLog), nullptr);
    }

    TTempProgramFolder FFolder;
    // FLog is declared before FInput, so it outlives the window, whose fake editor refers to it.
    TFakeEditor::TLog FLog;
    std::unique_ptr<TfrmReplyInput> FInput;
};

TEST_F(ReplyInputTest, ShowsTheTextWithPicturesShortlyAfterOpening)
{
    EXPECT_EQ(FInput->windowTitle(), QString::fromUtf8("输入"));
    // The window sets the 200-byte limit on the editor in its constructor, before Prepare.
    EXPECT_EQ(FLog.MaxLength, 200);
    FInput->Prepare(G("欢迎\\e101"));
    // Prepare hands the raw text, emotion codes included, to the edit at once.
    ASSERT_EQ(FLog.Html, std::vector<std::string>{G("欢迎\\e101")});

    FInput->show();
    // After show, the text is set a second time with the codes replaced; here \e101 becomes an img
    // of Emotions/1.gif.
    ASSERT_TRUE(QTest::qWaitFor([this] { return FLog.Html.size() == 2; }, 5000));
    EXPECT_EQ(FLog.Focused, 1);
    EXPECT_EQ(FLog.Html[1], G("欢迎<img src=\"") + ToGbk(FFolder.Path("Emotions/1.gif")) + "\">");
}

TEST_F(ReplyInputTest, OkTakesTheConvertedTextUpTo200Bytes)
{
    FInput->Prepare("");
    // A length of exactly 200 bytes is at the limit and is accepted.
    FLog.Length = 200;
    FLog.Content = G("好的\\e102");
    FInput->OkButton()->click();
    EXPECT_EQ(FInput->result(), QDialog::Accepted);
    EXPECT_EQ(FInput->Result(), G("好的\\e102"));
    EXPECT_TRUE(FLog.Content.empty()); // read out of the edit
}

TEST_F(ReplyInputTest, EnterPressesOk)
{
    FInput->Prepare("");
    FLog.Length = 3;
    FLog.Content = "abc";
    ASSERT_TRUE(FLog.Enter);
    // Calls the handler the window registered with the editor, which acts as OK.
    FLog.Enter();
    EXPECT_EQ(FInput->Result(), "abc");
}

TEST_F(ReplyInputTest, LongerTextIsRefusedWithAMessage)
{
    FInput->Prepare("");
    // One byte over the limit.
    FLog.Length = 201;
    FLog.Content = std::string(201, 'x');
    QString shown;
    QTimer closer;
    // The warning box is modal and blocks inside click(), so a timer polling every 10 ms reads and
    // accepts it from within that loop.
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            shown = box->windowTitle() + QLatin1Char('|') + box->text();
            EXPECT_EQ(box->icon(), QMessageBox::Warning);
            box->accept();
        }
    });
    closer.start(10);
    FInput->OkButton()->click();
    EXPECT_EQ(shown, QString::fromUtf8("提示|回复限制长度为200字符，您输入的字符数超过了此长度"));
    EXPECT_EQ(FInput->Result(), "");
    EXPECT_EQ(FLog.Content.size(), 201u); // the edit was not read
}

TEST_F(ReplyInputTest, PictureThatIsNoEmotionKeepsTheWindowAndTheText)
{
    FInput->Prepare("");
    FInput->show();
    // TextLength now throws, as it would for a picture that is no emotion.
    FLog.Unconvertible = true;
    FLog.Content = "kept";
    FInput->OkButton()->click();
    EXPECT_TRUE(FInput->isVisible());
    EXPECT_EQ(FLog.Content, "kept");
    EXPECT_EQ(FInput->Result(), "");
    EXPECT_FALSE(QDir(FFolder.Path(QStringLiteral("Log"))).entryList(QDir::Files).isEmpty()); // logged
}

TEST_F(ReplyInputTest, CancelGivesNothing)
{
    FInput->Prepare("x");
    FLog.Length = 1;
    FLog.Content = "x";
    FInput->CancelButton()->click();
    EXPECT_EQ(FInput->result(), QDialog::Rejected);
    EXPECT_EQ(FInput->Result(), "");
}

TEST(ReplyInput, EmotionButtonInsertsAnyPickedEmotion)
{
    TestApp();
    TTempProgramFolder folder;
    QImage image(24, 24, QImage::Format_ARGB32);
    image.fill(Qt::red);
    const QByteArray gif = EncodeGif({image}, 10);
    folder.Write("Emotions/105.gif", std::string(gif.constData(), static_cast<size_t>(gif.size())));
    folder.Write("Emotions/faceconfig.xml",
                 "<f><FaceTab><nType>1</nType><TabName>a</TabName></FaceTab>"
                 "<FaceTab><nType>2</nType><TabName>vip</TabName></FaceTab>"
                 "<FC><FP>105.gif</FP><nType>2</nType><FN>v</FN></FC></f>");
    TEmotionManager manager;
    TfrmEmotion picker(manager, EmotionFolderPath());
    TFakeEditor::TLog log;
    {
        // The input gets the picker, so its emotion button opens it; the input window exists only
        // inside this block.
        TfrmReplyInput input(std::make_unique<TFakeEditor>(log), &picker);
        input.EmotionButton()->click();
        EXPECT_TRUE(picker.isVisible());
        // (15, 15) is the first cell of the VIP tab, which holds 105.gif.
        ClickMouse(picker.Tab(1)->Grid(), QPoint(15, 15));
        EXPECT_EQ(log.Images, std::vector<QString>{folder.Path("Emotions/105.gif")}); // no VIP check
        EXPECT_FALSE(picker.isVisible());
    }
    // The window is gone: a later choice must not reach it.
    picker.ShowAt(QPoint(0, 0));
    // After the input window is destroyed, a pick must not reach it, so Images keeps its single
    // entry.
    ClickMouse(picker.Tab(1)->Grid(), QPoint(15, 15));
    EXPECT_EQ(log.Images.size(), 1u);
}

} // namespace
