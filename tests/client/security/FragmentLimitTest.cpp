// A view takes at most 64 KiB of HTML in one fragment: the rest of a huge
// fragment is dropped before the page parses or sanitizes anything, so the view
// keeps answering.
#include "tests/client/app/ShellTestSupport.h"

#include <QWebEngineScript>

#include <string>

#include "client/loudspeaker/RollingTipPanel.h"
#include "client/chat/HtmlChatView.h"
#include "client/security/FragmentLimit.h"
#include "client/context/Quenry.h"
#include "tests/client/room/RoomTestSupport.h"

namespace {

// A megabyte of nested tags, the shape that kept a view busy for minutes.
std::string NestedMegabyte()
{
    std::string html;
    while (html.size() < 1024 * 1024) html += "<span><font color=red><b>";
    return html;
}

TEST(FragmentLimit, KeepsWhatFitsAndCutsTheRestAtACharacterBoundary)
{
    const std::string fits(MaxFragmentBytes, 'a');
    EXPECT_EQ(LimitFragment(fits, "test"), fits);

    const std::string over = fits + "b";
    const std::string cut = LimitFragment(over, "test");
    EXPECT_LE(cut.size(), MaxFragmentBytes);
    EXPECT_EQ(cut.substr(cut.size() - 3), "...");

    // Two-byte characters throughout: the cut keeps whole characters only.
    std::string wide;
    while (wide.size() <= MaxFragmentBytes) wide += G("字");
    const std::string wideCut = LimitFragment(wide, "test");
    const std::string body = wideCut.substr(0, wideCut.size() - 3);
    EXPECT_EQ(body.size() % 2, 0u);
    EXPECT_EQ(FromGbk(body), QString(static_cast<qsizetype>(body.size() / 2), QChar(0x5B57)));
}

TEST(FragmentLimit, AHugeFragmentIsCutAndTheViewsGoOn)
{
    TgQuenry quenry;
    THtmlChatView view(quenry.ChatProfile());
    view.resize(400, 300);
    view.show();
    view.Initialize();
    TRollingTipPanel tip(quenry.ChatProfile());
    tip.resize(400, 64);
    tip.show();

    const std::string huge = NestedMegabyte();
    view.AppendHtml(huge);
    tip.SetTip(huge);
    const TMsgArray& recent = view.RecentFragments();
    ASSERT_EQ(recent.Count(), 1);
    EXPECT_LE(recent[0].size(), MaxFragmentBytes);

    // The next line shows; the banner takes the next tip.
    view.AppendHtml("<span id=\"nextline\">next line</span>");
    tip.SetTip("<span>next tip</span>");
    ASSERT_TRUE(WaitUntil([&] { return view.Idle() && tip.Idle(); }, 60000));
    QVariant shown;
    bool done = false;
    view.page()->runJavaScript(QStringLiteral("document.getElementById('nextline') !== null"),
                               QWebEngineScript::ApplicationWorld, [&](const QVariant& v) {
                                   shown = v;
                                   done = true;
                               });
    ASSERT_TRUE(WaitUntil([&] { return done; }));
    EXPECT_TRUE(shown.toBool());
}

}  // namespace
