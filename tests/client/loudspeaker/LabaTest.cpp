// The loudspeaker window, the loudspeaker view and the rolling banner, in a real browser
// offscreen.
#include "client/loudspeaker/ChatHorn.h"
#include "client/loudspeaker/LabaForm.h"
#include "client/loudspeaker/RollingTipPanel.h"
#include "client/chat/FontFrame.h"
#include "client/chat/HtmlChatEdit.h"
#include "shared/GbkText.h"
#include "shared/IniFile.h"
#include "tests/client/FakeClientEngine.h"
#include "tests/client/web/WebTestSupport.h"

#include <QComboBox>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// G turns a UTF-8 literal into GBK bytes, the encoding the loudspeaker classes take and send. Utf8
// keeps a literal as UTF-8, so it can be compared with the page's DOM read back through
// QString::toStdString.
std::string G(const char* utf8) { return Utf8ToGbk(utf8); }
std::string Utf8(const char* utf8) { return utf8; }

QString BodyHtml(QWebEngineView& view)
{
    // innerHTML is the browser's own serialisation of the DOM. That is why the expected strings
    // have lower-case tags, quoted attributes and a reordered attribute list.
    return Eval(view, QStringLiteral("document.body.innerHTML")).toString();
}

// --- The loudspeaker view ---

TEST(ChatHornTest, EachLineIsAppendedSanitizedWithALineBreak)
{
    TChatHorn horn(TestProfile());
    horn.show();
    horn.ShowHorn(G("<FONT color=red>大家好</FONT>"));
    horn.ShowHorn(G(R"x(<IMG src="http://evil.example/x.gif" onerror="alert(1)">hi<SCRIPT>alert(2)</SCRIPT>)x"));
    // ShowHorn hands the fragment to the page asynchronously, so both lines are only in the DOM
    // once the view reports Idle.
    ASSERT_TRUE(WaitUntil([&] { return horn.Idle(); }));

    // RecentFragments holds each input exactly as given plus a trailing <BR>. Sanitising happens
    // only on the way into the page, so the handler and script survive here.
    EXPECT_EQ(horn.RecentFragments().Count(), 2);
    EXPECT_EQ(horn.RecentFragments()[1],
              R"x(<IMG src="http://evil.example/x.gif" onerror="alert(1)">hi<SCRIPT>alert(2)</SCRIPT><BR>)x");
    const QString body = BodyHtml(horn);
    // The remote picture, its handler and the script are gone; the colour stays.
    EXPECT_EQ(body.trimmed().toStdString(), Utf8(R"(<font color="red">大家好</font><br><img>hi<br>)"));
}

// --- The rolling banner ---

TEST(RollingTipTest, ThePageScrollsAnEmptyTipCellOnWhite)
{
    TRollingTipPanel panel(TestProfile());
    // The panel has its fixed 200x50 size before it is ever shown.
    EXPECT_EQ(panel.size(), QSize(200, 50));
    panel.show();
    ASSERT_TRUE(WaitUntil([&] { return panel.Idle(); }));
    // A missing marquee yields empty strings and a missing cell yields false, so a broken page
    // fails the comparison instead of throwing inside the script.
    const QVariantList page =
        Eval(panel, QStringLiteral("(function(){var m=document.querySelector('body > marquee');"
                                   "var c=document.getElementById('rollingtip');"
                                   "var s=getComputedStyle(document.body);"
                                   "return [m?m.getAttribute('scrollamount'):'', m?m.getAttribute('scrolldelay'):'',"
                                   "c&&m.contains(c)?c.hasAttribute('nowrap'):false, s.backgroundColor, s.marginTop,"
                                   "s.overflow];})()"))
            .toList();
    // The expected values are scrollamount 2, scrolldelay 90, nowrap on the tip cell, a white
    // computed background, no top margin and hidden overflow.
    EXPECT_EQ(page, (QVariantList{QStringLiteral("2"), QStringLiteral("90"), true,
                                  QStringLiteral("rgb(255, 255, 255)"), QStringLiteral("0px"),
                                  QStringLiteral("hidden")}));
}

TEST(RollingTipTest, ATipReplacesTheWholeBannerSanitized)
{
    TRollingTipPanel panel(TestProfile());
    panel.show();
    // Tips before the page is there: only the newest is shown.
    panel.SetTip(G("<b>first</b>"));
    // This tip arrives before the page is idle and overrides the first one. The expected body
    // shows onclick and the picture's src removed, href kept and a tbody inserted by the parser.
    panel.SetTip(G(R"x(<MARQUEE scrollamount=3 scrolldelay=90 width=100%><TABLE cellpadding="0"><TR><TD nowrap valign=Center><A href="id:12:Tom" onclick="x()">Tom</A> 送给 <IMG src="http://x.example/a.gif">礼物</TD></TR></TABLE></MARQUEE>)x"));
    ASSERT_TRUE(WaitUntil([&] { return panel.Idle(); }));
    EXPECT_EQ(BodyHtml(panel).toStdString(),
              Utf8(R"(<marquee width="100%" scrolldelay="90" scrollamount="3"><table cellpadding="0"><tbody><tr>)"
                   R"(<td valign="Center" nowrap=""><a href="id:12:Tom">Tom</a> 送给 <img>礼物</td></tr></tbody></table></marquee>)"));

    // A later tip replaces the whole body, including the previous tip's marquee and table.
    panel.SetTip(G("<FONT color=blue>下一条</FONT>"));
    ASSERT_TRUE(WaitUntil([&] { return panel.Idle(); }));
    EXPECT_EQ(BodyHtml(panel).toStdString(), Utf8(R"(<font color="blue">下一条</font>)"));
}

TEST(RollingTipTest, TheBannerSwallowsTypingKeys)
{
    struct TCase {
        int Key;
        Qt::KeyboardModifiers Modifiers;
        // This is the expected return of RollingTipSwallowsKey for Key with these modifiers.
        bool Swallowed;
    } cases[] = {
        {Qt::Key_A, Qt::NoModifier, true},       {Qt::Key_Z, Qt::ControlModifier, true},
        {Qt::Key_F, Qt::ControlModifier, true},  {Qt::Key_F5, Qt::NoModifier, true},
        {Qt::Key_F15, Qt::NoModifier, true},     {Qt::Key_Menu, Qt::NoModifier, true},
        {Qt::Key_5, Qt::KeypadModifier, true},   {Qt::Key_Plus, Qt::KeypadModifier, true},
        {Qt::Key_5, Qt::NoModifier, false},      {Qt::Key_Plus, Qt::NoModifier, false},
        {Qt::Key_Home, Qt::KeypadModifier, false}, {Qt::Key_Left, Qt::NoModifier, false},
        {Qt::Key_Return, Qt::NoModifier, false}, {Qt::Key_F16, Qt::NoModifier, false},
    };
    // The table separates letters even with Ctrl, F5 and F15 but not F16, and Menu, from plain
    // digits, arrows and Return. The keypad modifier only matters for digits and plus, not for
    // keypad Home. A failure prints the key code in hex so it can be matched to Qt's key
    // constants.
    for (const TCase& c : cases)
        EXPECT_EQ(RollingTipSwallowsKey(c.Key, c.Modifiers), c.Swallowed) << std::hex << c.Key;
}

// --- The loudspeaker window ---

class LabaFormTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ConfigPath = TestProgramFolder() + QStringLiteral("Config.dat");
        // Each test starts without a configuration file, because the form saves its font only when
        // that file exists.
        QFile::remove(ConfigPath);
        LabaFont = G("宋体,12,0,0,0,0");
        // The font test shows the form writing font changes back into LabaFont. LabaFont is
        // declared before Form, so Form is destroyed first and never outlives it.
        Form = std::make_unique<TfrmLaba>(TestProfile(), LabaFont, ConfigPath, nullptr);
        Form->OnSendLaba = [this](const std::string& html, bool world) {
            Sent.push_back(html);
            World.push_back(world);
        };
        // Caption and text are joined with '|', the form used by tooLong below.
        Form->OnWarning = [this](const QString& text, const QString& caption) {
            Warnings.push_back(caption + QLatin1Char('|') + text);
        };
        Form->show();
        ASSERT_TRUE(WaitUntil([&] { return Edit().Editable() && Edit().Idle(); }));
    }
    void TearDown() override { QFile::remove(ConfigPath); }

    THtmlChatEdit& Edit() { return *Form->hceLaba(); }
    void Type(const std::string& gbk)
    {
        Edit().SetHtml(gbk);
        ASSERT_TRUE(WaitUntil([&] { return Edit().Idle(); }));
    }
    // Enter reaches the page and comes back as the edit's event: wait for its outcome.
    void PressEnter()
    {
        // Counting both sends and warnings lets the wait end on either outcome of the key press.
        const size_t before = Sent.size() + Warnings.size();
        Edit().FocusEdit();
        ASSERT_TRUE(WaitUntil([&] { return Edit().Idle(); }));
        QTest::keyClick(InputWidget(Edit()), Qt::Key_Return);
        // The wait is not asserted because some presses are expected to produce nothing. Those
        // simply run into the 3000 ms timeout.
        WaitUntil([&] { return Sent.size() + Warnings.size() > before; }, 3000);
    }
    std::string Wrapped(const std::string& text) const
    {
        // This mirrors what the form sends: the edit's text inside a FONT tag carrying the edit's
        // current style.
        return "<FONT STYLE=\"" + Form->hceLaba()->FontStyle() + "\">" + text + "</FONT>";
    }

    QString ConfigPath;
    std::string LabaFont;
    std::unique_ptr<TfrmLaba> Form;
    std::vector<std::string> Sent;
    std::vector<bool> World;
    std::vector<QString> Warnings;
};

TEST_F(LabaFormTest, TwoHundredBytesAreSentAndOneMoreIsRefused)
{
    const QString tooLong = QStringLiteral("提示|您输入的字数超过最大字符限制！");
    std::string chinese;
    // 100 two-byte GBK characters make exactly 200 bytes, and the "x" below makes 201.
    for (int i = 0; i < 100; ++i) chinese += G("喇");  // 2 bytes each

    // The button and Enter both refuse 201 bytes and keep the text.
    Type(chinese + "x");
    Form->btnSend()->click();
    PressEnter();
    EXPECT_TRUE(Sent.empty());
    EXPECT_EQ(Warnings, (std::vector<QString>{tooLong, tooLong}));
    // TextLength counts GBK bytes, so the refused 201-byte text is still all there after both
    // refusals.
    EXPECT_EQ(Edit().TextLength(), 201);

    Type(chinese);
    Form->btnSend()->click();
    // The limit applies to the typed text, not to the longer wrapped HTML that is sent.
    ASSERT_EQ(Sent, std::vector<std::string>{Wrapped(chinese)});
    EXPECT_EQ(Warnings.size(), 2u);
    ASSERT_TRUE(WaitUntil([&] { return Edit().Idle(); }));
    EXPECT_EQ(Edit().TextLength(), 0);
    EXPECT_FALSE(Form->isHidden());  // the window stays open

    // An emptied edit sends nothing, nor does a blank one.
    Form->btnSend()->click();
    // A non-breaking space and a space count as blank, so Enter sends nothing.
    Type("&nbsp; ");
    PressEnter();
    Form->btnSend()->click();
    // Only the 200-byte message from above has been sent.
    EXPECT_EQ(Sent.size(), 1u);

    Type("hello");
    PressEnter();
    EXPECT_EQ(Sent.back(), Wrapped("hello"));
}

TEST_F(LabaFormTest, WhileTheRoomCannotSendTheMessageStaysInTheEdit)
{
    bool connected = false;
    // While CanSend returns false, neither the button nor Enter sends or clears the edit.
    Form->CanSend = [&] { return connected; };
    Type("hello");
    Form->btnSend()->click();
    PressEnter();
    EXPECT_TRUE(Sent.empty());
    EXPECT_EQ(Edit().TextLength(), 5);

    connected = true;
    // The same kept text goes out once CanSend allows it.
    Form->btnSend()->click();
    EXPECT_EQ(Sent, std::vector<std::string>{Wrapped("hello")});
}

TEST_F(LabaFormTest, TheChosenKindTravelsToTheEngine)
{
    TFakeClientEngine engine;
    // SendLaba records the world flag as 0 or 1 in the fake engine's call list.
    Form->OnSendLaba = [&](const std::string& html, bool world) { SendLaba(&engine, html, world); };
    Type("a");
    Form->btnSend()->click();
    // The kind chosen after a send applies from the next send on.
    Form->rbWorldLaba()->click();
    Type("b");
    Form->btnSend()->click();
    Form->rbLaba()->click();
    Type("c");
    Form->btnSend()->click();
    EXPECT_EQ(engine.Calls, (std::vector<std::string>{"SendLoudspeaker(" + Wrapped("a") + ",0)",
                                                      "SendLoudspeaker(" + Wrapped("b") + ",1)",
                                                      "SendLoudspeaker(" + Wrapped("c") + ",0)"}));
    // The check here is that a null engine is ignored without a crash.
    SendLaba(nullptr, "x", true);  // no engine between connections: nothing happens
}

TEST_F(LabaFormTest, PriceLabelFollowsTheClickedKind)
{
    const QString small = QStringLiteral("发送小喇叭，每条将扣除2000金币");
    const QString world = QStringLiteral("发送世界喇叭，每条将扣除30000金币");
    EXPECT_TRUE(Form->rbLaba()->isChecked());
    EXPECT_EQ(Form->lblPrice()->text(), small);
    Form->rbWorldLaba()->click();
    EXPECT_EQ(Form->lblPrice()->text(), world);
    EXPECT_FALSE(Form->rbLaba()->isChecked());
    Form->rbLaba()->click();
    EXPECT_EQ(Form->lblPrice()->text(), small);
}

TEST_F(LabaFormTest, TheFontBarStylesTheEditInTenPointsAndKeepsTheFont)
{
    // The bar is hidden and has no size box; the edit took the program's font in 10 points.
    EXPECT_TRUE(Form->frmFont()->isHidden());
    EXPECT_TRUE(Form->frmFont()->cmbFontSize()->isHidden());
    EXPECT_EQ(Form->frmFont()->FontText(), LabaFont);
    // The font text says 12, yet the edit's style uses 10 points.
    EXPECT_EQ(Edit().FontStyle(), G("font:10pt 宋体; color=#000000"));
    Form->btnFont()->click();
    EXPECT_FALSE(Form->frmFont()->isHidden());

    // Without a configuration file the font is kept for this run only.
    Form->frmFont()->btnItalic()->click();
    // The click flips one field of the font text and is kept only in LabaFont.
    EXPECT_EQ(LabaFont, G("宋体,12,0,0,1,0"));
    EXPECT_FALSE(QFile::exists(ConfigPath));

    // An empty configuration file is enough for the form to start saving.
    QFile file(ConfigPath);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    Form->frmFont()->btnItalic()->click();
    // Italic is toggled back off before bold is turned on, so only the bold field differs from the
    // start.
    Form->frmFont()->btnBold()->click();
    EXPECT_EQ(LabaFont, G("宋体,12,0,1,0,0"));
    EXPECT_EQ(TIniFile(ConfigPath).ReadString("Font", "Laba", ""), G("宋体,12,0,1,0,0"));
    EXPECT_EQ(Edit().FontStyle(), G("font:bold 10pt 宋体; color=#000000"));

    Type("hi");
    Form->btnSend()->click();
    // The message is wrapped in the style as it stands after the font changes.
    EXPECT_EQ(Sent, std::vector<std::string>{G(R"(<FONT STYLE="font:bold 10pt 宋体; color=#000000">hi</FONT>)")});
}

TEST_F(LabaFormTest, EmotionsGoInWithoutAVipCheck)
{
    // The chosen picture goes straight into the edit, and the sent text is the edit's escape code
    // for it.
    Form->EmotionChosen("7.gif");
    ASSERT_TRUE(WaitUntil([&] { return Edit().Idle() && Edit().TextLength() > 0; }));
    Form->btnSend()->click();
    EXPECT_EQ(Sent, std::vector<std::string>{Wrapped("\\e107")});
}

TEST_F(LabaFormTest, ClosingHidesTheWindowForTheNextUse)
{
    Type("draft");
    // Closing only hides the form, so the edit and its five-byte draft survive the next show.
    Form->close();
    EXPECT_TRUE(Form->isHidden());
    Form->show();
    ASSERT_TRUE(WaitUntil([&] { return Edit().Idle(); }));
    EXPECT_EQ(Edit().TextLength(), 5);
}

}  // namespace
