// The chat view in a real browser: the 150-append rebuild, scrolling, links and menus.
#include "client/chat/HtmlChatView.h"
#include "shared/GbkText.h"
#include "tests/client/web/WebTestSupport.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QMenu>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// The view is given a size and shown before Initialize, so the page has real layout. Scroll
// positions and element centres in the tests below depend on that layout.
std::unique_ptr<THtmlChatView> ShownView()
{
    auto view = std::make_unique<THtmlChatView>(TestProfile());
    view->resize(500, 300);
    view->show();
    view->Initialize();
    return view;
}

// Appends one line per number, from `from` to `to` inclusive. Each number sits in a span of class
// "n" so NumbersOnPage can read the page back.
void AppendNumbered(THtmlChatView& view, int from, int to)
{
    for (int i = from; i <= to; ++i)
        view.AppendHtml("<span class=\"n\">" + std::to_string(i) + "</span><BR>");
}

// Waits until the view is idle, so queued appends have reached the page. Then it returns the text
// of every "n" span, joined with commas.
QString NumbersOnPage(THtmlChatView& view)
{
    EXPECT_TRUE(WaitUntil([&] { return view.Idle(); }));
    return Eval(view, QStringLiteral("Array.from(document.querySelectorAll('.n')).map(e => e.textContent).join(',')"))
        .toString();
}

// The comma list NumbersOnPage should return for an inclusive range; 3 to 5 gives "3,4,5".
QString Numbers(int from, int to)
{
    QStringList list;
    for (int i = from; i <= to; ++i) list << QString::number(i);
    return list.join(QLatin1Char(','));
}

// The menu that popped up, with its captions as shown (without the shortcut marks).
QMenu* OpenMenu()
{
    // Polls for the active popup for up to 10 seconds. It returns null if none appeared, and
    // callers assert on that.
    QMenu* menu = nullptr;
    WaitUntil([&] { return (menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) != nullptr; }, 10000);
    return menu;
}

// Separators become "-" and the '&' shortcut marks are removed, so a list compares with the
// captions as displayed.
QStringList Captions(QMenu& menu)
{
    QStringList captions;
    for (QAction* action : menu.actions())
        captions << (action->isSeparator() ? QStringLiteral("-") : action->text().remove(QLatin1Char('&')));
    return captions;
}

// Returns the first action whose displayed caption matches, or null. Callers use the result
// directly, so a renamed item fails at that point.
QAction* Item(QMenu& menu, const QString& caption)
{
    for (QAction* action : menu.actions())
        if (action->text().remove(QLatin1Char('&')) == caption) return action;
    return nullptr;
}

}  // namespace

TEST(ChatView, RebuildsFromTheLastFiveAfter150Appends)
{
    auto view = ShownView();
    AppendNumbered(*view, 1, 150);
    EXPECT_EQ(NumbersOnPage(*view), Numbers(1, 150));

    AppendNumbered(*view, 151, 151);
    EXPECT_EQ(NumbersOnPage(*view), Numbers(146, 151));
    EXPECT_EQ(view->AppendedCount(), 1);

    // Clearing empties the page but not the count: the next rebuild still comes 150
    // appends after the last one.
    view->ClearView();
    // These 149 appends bring the count from 1 to 150, so the page still shows all of them.
    AppendNumbered(*view, 152, 300);
    EXPECT_EQ(NumbersOnPage(*view), Numbers(152, 300));
    // Append 301 is the 151st since the last rebuild. The page keeps 296 to 300 plus 301, even
    // though ClearView ran in between.
    AppendNumbered(*view, 301, 301);
    EXPECT_EQ(NumbersOnPage(*view), Numbers(296, 301));
}

TEST(ChatView, ScrollsToTheNewestLineOnlyWhenEnabled)
{
    auto view = ShownView();
    const auto scrollTop = [&] {
        EXPECT_TRUE(WaitUntil([&] { return view->Idle(); }));
        return Eval(*view, QStringLiteral("window.scrollY")).toDouble();
    };
    // Sixty lines overflow the 300-pixel view, so following the newest line must move scrollY
    // above zero.
    AppendNumbered(*view, 1, 60);
    const double bottom = scrollTop();
    EXPECT_GT(bottom, 0);
    EXPECT_TRUE(WaitUntil([&] {
        return Eval(*view, QStringLiteral("window.scrollY + window.innerHeight >= document.body.scrollHeight - 1")).toBool();
    }));

    // With scrolling off, 60 more lines leave the position exactly where it was.
    view->SetEnableScroll(false);
    AppendNumbered(*view, 61, 120);
    EXPECT_EQ(scrollTop(), bottom);
}

TEST(ChatView, ElementsAnsweredByTheChatFrameLoseTheirLinks)
{
    auto view = ShownView();
    // AppendHtml takes GBK bytes, hence the conversion from UTF-8.
    view->AppendHtml(Utf8ToGbk(
        "<SPAN ID=\"action_77\">Amy(77) 请求连接你的视频, <a href=\"rm:agree_77\">同意</a>还是"
        "<a href=\"rm:refuse_77\">拒绝</a>该请求?</SPAN><BR>"
        "<SPAN ID=\"need_arrow_5\"><a href=\"mic1:9_5\">点击发送确认请求</a></SPAN>"));
    view->ElementToText(QStringLiteral("action_77"));
    view->EmptyElement(QStringLiteral("need_arrow_5"));
    // Asking for an id that is not on the page must not disturb the other two calls.
    view->ElementToText(QStringLiteral("missing"));
    ASSERT_TRUE(WaitUntil([&] { return view->Idle(); }));
    // The count of zero shows that no link and no element with an id remain. The trimmed text
    // shows that ElementToText keeps the words of its element, while EmptyElement removes
    // everything inside its own.
    EXPECT_EQ(Eval(*view, QStringLiteral("[document.querySelectorAll('a, [id]').length,"
                                         " document.body.textContent.trim()].join('|')")).toString(),
              QStringLiteral("0|Amy(77) 请求连接你的视频, 同意还是拒绝该请求?"));
}

TEST(ChatView, LinksAreReportedNeverFollowed)
{
    auto view = ShownView();
    std::vector<std::string> selected;
    std::vector<QUrl> opened;
    view->OnSelect = [&](THtmlChatView*, const std::string& target) { selected.push_back(target); };
    view->OpenWebAddress = [&](const QUrl& url) { opened.push_back(url); };
    int chatId = -1;
    std::string chatName;
    view->OnSelectToChat = [&](THtmlChatView*, int id, const std::string& name) {
        chatId = id;
        chatName = name;
    };

    view->AppendHtml(Utf8ToGbk(
        "<a id=\"user\" href=\"id:1234:Tom Lee\" class=\"nickrgb\">Tom Lee(1234)</a><BR>"
        "<a id=\"named\" href=\"id:88:小明\">小明(88)</a><BR>"
        "<a id=\"web\" href=\"https://example.com/pay\" target=\"_blank\">点击充值</a><BR>"
        "<a id=\"plain\" href=\"https://example.com/other\">other</a><BR>"
        "<span id=\"text\">some text</span>"));
    ASSERT_TRUE(WaitUntil([&] { return view->Idle(); }));
    // Kept so the test can check at the end that no click navigated the view.
    const QUrl page = view->url();

    QTest::mouseClick(InputWidget(*view), Qt::LeftButton, {}, ElementCentre(*view, QStringLiteral("#user")));
    ASSERT_TRUE(WaitUntil([&] { return selected.size() == 1; }));
    EXPECT_EQ(selected[0], "id:1234:Tom Lee");

    QTest::mouseClick(InputWidget(*view), Qt::LeftButton, {}, ElementCentre(*view, QStringLiteral("#named")));
    ASSERT_TRUE(WaitUntil([&] { return selected.size() == 2; }));
    // The target is passed on as GBK bytes, the same encoding the page was appended in.
    EXPECT_EQ(selected[1], Utf8ToGbk("id:88:小明"));

    // A link asking for a new window opens in the system browser.
    QTest::mouseClick(InputWidget(*view), Qt::LeftButton, {}, ElementCentre(*view, QStringLiteral("#web")));
    ASSERT_TRUE(WaitUntil([&] { return selected.size() == 3 && opened.size() == 1; }));
    EXPECT_EQ(selected[2], "https://example.com/pay");
    EXPECT_EQ(opened[0], QUrl(QStringLiteral("https://example.com/pay")));
    // A web address that did not ask for one is no link at all.
    EXPECT_EQ(Eval(*view, QStringLiteral("document.getElementById('plain').hasAttribute('href')")).toBool(), false);
    QTest::mouseClick(InputWidget(*view), Qt::LeftButton, {}, ElementCentre(*view, QStringLiteral("#plain")));
    // Gives any wrongly reported click time to arrive before the counts are checked.
    QTest::qWait(300);
    EXPECT_EQ(selected.size(), 3u);
    EXPECT_EQ(opened.size(), 1u);

    EXPECT_EQ(view->url(), page);
    // All four anchors stay on the page; the plain one only lost its href.
    EXPECT_EQ(Eval(*view, QStringLiteral("document.querySelectorAll('a').length")).toInt(), 4);

    // Right-clicking a user link: the user menu, with the name cut at the blank.
    QTest::mouseClick(InputWidget(*view), Qt::RightButton, {}, ElementCentre(*view, QStringLiteral("#user")));
    QMenu* menu = OpenMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(Captions(*menu), (QStringList{QStringLiteral("复制昵称"), QStringLiteral("复制ID"), QStringLiteral("-"),
                                            QStringLiteral("选中赠送用户"), QStringLiteral("选中聊天对象"),
                                            QStringLiteral("用户定位")}));
    // The right-click records the user from the link. As in ParseUserLink, the name stops at the
    // blank.
    EXPECT_EQ(view->ClickedUserId(), 1234);
    EXPECT_EQ(view->ClickedUserName(), "Tom");
    Item(*menu, QStringLiteral("复制ID"))->trigger();
    // The menu is closed after the first trigger. The later trigger still calls OnSelectToChat
    // with the recorded user.
    menu->close();
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("1234"));
    Item(*menu, QStringLiteral("选中聊天对象"))->trigger();
    EXPECT_EQ(chatId, 1234);
    EXPECT_EQ(chatName, "Tom");

    // Anywhere else: the general menu; nothing is selected, so no copy.
    QTest::mouseClick(InputWidget(*view), Qt::RightButton, {}, ElementCentre(*view, QStringLiteral("#text")));
    menu = OpenMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(Captions(*menu), (QStringList{QStringLiteral("全选(Ctrl+A)"), QStringLiteral("复制(Ctrl+C)"),
                                            QStringLiteral("清除(Ctrl+Q)")}));
    EXPECT_TRUE(Item(*menu, QStringLiteral("全选(Ctrl+A)"))->isEnabled());
    // Nothing is selected, so Copy is disabled while Select All stays enabled.
    EXPECT_FALSE(Item(*menu, QStringLiteral("复制(Ctrl+C)"))->isEnabled());
    Item(*menu, QStringLiteral("清除(Ctrl+Q)"))->trigger();
    menu->close();
    // Clear reaches the page asynchronously, hence the wait before reading the body.
    ASSERT_TRUE(WaitUntil([&] { return view->Idle(); }));
    EXPECT_EQ(Eval(*view, QStringLiteral("document.body.textContent")).toString(), QString());
}
