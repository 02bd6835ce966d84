// The room information windows offscreen: the room settings window's fill,
// set buttons and OK; personal settings; member details.
#include <QCheckBox>
#include <QComboBox>
#include <QCryptographicHash>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <vector>

#include "client/gui/PictureList.h"
#include "client/roominfo/MyInfoSetForm.h"
#include "client/roominfo/RoomInfoForm.h"
#include "client/roominfo/UserInfoForm.h"
#include "shared/GbkCut.h"
#include "shared/GbkText.h"
#include "tests/client/GuiTestSupport.h"

namespace {

// Records hold their text as GBK bytes, so this turns the test's UTF-8 literals into GBK and the
// expectations can be compared with the fields byte for byte.
std::string G(const char* utf8)
{
    return Utf8ToGbk(utf8);
}

std::string Md5(const std::string& text)
{
    // Gives the lowercase hex MD5 of the text, the digest form in which the personal settings
    // window takes the current password and reports a new one.
    return QCryptographicHash::hash(QByteArray::fromStdString(text), QCryptographicHash::Md5).toHex().toStdString();
}

// Holds one FOnUpdate call: the record the window produced, whether the settings changed, whether
// the texts changed, and the texts themselves.
struct TReport {
    TRoomRecord Room;
    bool Settings;
    bool Texts;
    TRoomTexts RoomTexts;
};

class RoomInfoFormTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TestApp();
        // The whole record is zeroed before any field is set, so padding and untouched fields have
        // known bytes and the memcmp in the OK test can compare the full struct.
        std::memset(&Room, 0, sizeof Room);
        std::memset(&Texts, 0, sizeof Texts);
        Room.RoomId = 1001;
        Room.RoomName.Assign(G("欢乐聊天室"));
        Room.OwnerId = 10001;
        Room.OwnerId2 = 10004;
        Room.GiftDisplayInterval = 1000;
        Room.AllowDice = 1;
        Room.AllowPublicChat = 1;
        Room.AllowPrivateChat = 0;
        Room.ShowEntrances = 1;
        // A non-zero fill in the reserved bytes lets the OK test show that the window hands back
        // bytes it never shows.
        std::memset(Room.Reserved110, 0x5A, sizeof Room.Reserved110);
        // Fill splits this at the {style} marker: the part before it goes to the welcome memo, and
        // the part after it sets the font, shape, size and colour boxes.
        Texts.Texts[0].Assign(G("你好{style}font:bold 12pt 宋体;color:#ff0000"));
        Texts.Texts[1].Assign(G("<b>公告一</b>"));
        // Every report is kept in order, so a test can count how many updates a click produced.
        Form.FOnUpdate = [this](const TRoomRecord& r, bool s, bool t, const TRoomTexts& x) {
            Reports.push_back({r, s, t, x});
        };
    }

    // Members are built in declaration order, so this runs before Form's constructor and the
    // QApplication exists before the first widget.
    QApplication& App = TestApp();  // before any widget
    TRoomRecord Room;
    TRoomTexts Texts;
    TfrmRoomInfo Form{nullptr};
    std::vector<TReport> Reports;
};

TEST_F(RoomInfoFormTest, FillsFromTheRecordAndTexts)
{
    // VIP level 0 and role 50, the arguments that decide which controls are enabled.
    Form.Fill(Room, Texts, 0, 50);
    // The three owner boxes show OwnerId2 and OwnerId4 one box off from their field names:
    // edtRoomOwner1 holds OwnerId2, and edtRoomOwner2 shows the zero OwnerId3.
    EXPECT_EQ(Form.edtRoomMaster->text(), QStringLiteral("10001"));
    EXPECT_EQ(Form.edtRoomOwner1->text(), QStringLiteral("10004"));
    EXPECT_EQ(Form.edtRoomOwner2->text(), QStringLiteral("0"));
    EXPECT_EQ(Form.editRoomName->text(), QStringLiteral("欢乐聊天室"));
    EXPECT_EQ(Form.memoRoomNotify->toPlainText(), QStringLiteral("你好"));
    EXPECT_EQ(Form.CmbWelcomeStyle->currentText(), QStringLiteral("宋体"));
    EXPECT_EQ(Form.CmbWelcomeShape->currentText(), QStringLiteral("粗体"));
    EXPECT_EQ(Form.CmbWelcomeSize->currentText(), QStringLiteral("12"));
    // The item data keeps red in the low byte, so #ff0000 from the style text reads as 0x0000FF.
    EXPECT_EQ(Form.CmbWelcomeColor->currentData().toUInt(), 0x0000FFu) << "red";
    EXPECT_EQ(Form.MemoNotify1->toPlainText(), QStringLiteral("<b>公告一</b>"));
    // A GiftDisplayInterval of 1000 selects the slow speed entry.
    EXPECT_EQ(Form.cbbSpeed->currentText(), QStringLiteral("慢速"));
    EXPECT_TRUE(Form.chkBet->isChecked());
    EXPECT_FALSE(Form.chkCloseRoom->isChecked());
    // ShowEntrances set to 1 leaves the "disable" box unchecked, and AllowPrivateChat 0 below
    // leaves its box checked.
    EXPECT_FALSE(Form.chkDisableEnterInfo->isChecked()) << "inverted";
    EXPECT_FALSE(Form.chkDisablePubChat->isChecked());
    EXPECT_TRUE(Form.chkDisablePriChat->isChecked());
    EXPECT_TRUE(Form.chkDisableRoomNotice->isChecked());
    // With role 50 the window opens on the action tab and hides the first tab.
    EXPECT_EQ(Form.pcRoomManage->currentWidget(), Form.tbActionManage);
    EXPECT_FALSE(Form.pcRoomManage->isTabVisible(0));

    // A welcome text without the marker leaves the style boxes as they were.
    Texts.Texts[0].Assign(G("只有文字"));
    // The shape is moved away from bold first, so the check below can see that Fill left it alone.
    Form.CmbWelcomeShape->setCurrentIndex(2);
    Form.Fill(Room, Texts, 0, 50);
    EXPECT_EQ(Form.memoRoomNotify->toPlainText(), QStringLiteral("只有文字"));
    EXPECT_EQ(Form.CmbWelcomeShape->currentIndex(), 2);
}

TEST_F(RoomInfoFormTest, OkWithoutChangesReportsBothFlagsClear)
{
    Form.Fill(Room, Texts, 0, 50);
    Form.btnOKClick();
    ASSERT_EQ(Reports.size(), 1u);
    EXPECT_FALSE(Reports[0].Settings);
    EXPECT_FALSE(Reports[0].Texts);
    // The reserved bytes filled in SetUp must come back unchanged along with every other field.
    EXPECT_EQ(std::memcmp(&Reports[0].Room, &Room, sizeof Room), 0) << "the carried bytes stay";
}

TEST_F(RoomInfoFormTest, OkTakesEveryField)
{
    Room.GiftDisplayInterval = 100;
    Form.Fill(Room, Texts, 0, 50);
    // "abc" does not parse as a number, so OwnerId2 keeps 10004, as the first expectation below
    // shows.
    Form.edtRoomOwner1->setText(QStringLiteral("abc"));
    Form.edtRoomOwner3->setText(QStringLiteral("10009"));
    // OK trims the room name but stores the password with its spaces.
    Form.editRoomName->setText(QStringLiteral("  新名字  "));
    Form.edtPwd->setText(QStringLiteral(" 12 34 "));
    Form.chkCloseRoom->setChecked(true);
    Form.chkDisablePubChat->setChecked(true);
    // Only the first line reaches Texts[0]: it is HTML-escaped and the style suffix is rebuilt
    // from the boxes. The notices below are stored unescaped.
    Form.memoRoomNotify->setPlainText(QStringLiteral("<b>欢迎</b>\n第二行"));
    Form.MemoNotify3->setPlainText(QStringLiteral("第三条"));
    Form.btnOKClick();
    ASSERT_EQ(Reports.size(), 1u);
    const TReport& r = Reports[0];
    EXPECT_TRUE(r.Settings);
    EXPECT_TRUE(r.Texts);
    EXPECT_EQ(r.Room.OwnerId2, 10004u) << "a box that does not read keeps the number";
    EXPECT_EQ(r.Room.OwnerId4, 10009u);
    EXPECT_EQ(r.Room.RoomName.View(), G("新名字"));
    EXPECT_EQ(r.Room.HasPassword, 1);
    EXPECT_EQ(r.Room.Password.View(), " 12 34 ") << "stored as typed";
    EXPECT_EQ(r.Room.GiftDisplayInterval, 100u);
    EXPECT_EQ(r.Room.RoomClosed, 1);
    EXPECT_EQ(r.Room.AllowPublicChat, 0);
    EXPECT_EQ(r.RoomTexts.Texts[0].View(), G("&lt;b&gt;欢迎&lt;/b&gt;{style}font:bold 12pt 宋体;color:#ff0000"));
    EXPECT_EQ(r.RoomTexts.Texts[1].View(), G("<b>公告一</b>"));
    EXPECT_EQ(r.RoomTexts.Texts[3].View(), G("第三条"));
    // OK also hides the window.
    EXPECT_FALSE(Form.isVisible());
}

TEST_F(RoomInfoFormTest, SetButtonsReportOneChangeEach)
{
    Form.Fill(Room, Texts, 0, 50);
    // A set button whose value matches the record reports nothing.
    Form.btnSetRoomOwner2->click();
    EXPECT_TRUE(Reports.empty()) << "unchanged";
    Form.edtRoomOwner1->setText(QStringLiteral("0"));
    Form.btnSetRoomOwner1->click();
    ASSERT_EQ(Reports.size(), 1u);
    // edtRoomOwner1 writes OwnerId2, and the report flags only settings.
    EXPECT_EQ(Reports.back().Room.OwnerId2, 0u);
    EXPECT_TRUE(Reports.back().Settings);
    EXPECT_FALSE(Reports.back().Texts);

    // Unlike OK, the set button trims the password before it stores it.
    Form.edtPwd->setText(QStringLiteral("  pw  "));
    Form.btnSetRoomPwd->click();
    ASSERT_EQ(Reports.size(), 2u);
    EXPECT_EQ(Reports.back().Room.HasPassword, 1);
    EXPECT_EQ(Reports.back().Room.Password.View(), "pw") << "trimmed by the set button";
    // Setting the same password a second time is taken as no change and adds no report.
    Form.btnSetRoomPwd->click();
    EXPECT_EQ(Reports.size(), 2u);
    // Blanks trim to an empty password, which clears HasPassword.
    Form.edtPwd->setText(QStringLiteral("   "));
    Form.btnSetRoomPwd->click();
    ASSERT_EQ(Reports.size(), 3u);
    EXPECT_EQ(Reports.back().Room.HasPassword, 0);
    EXPECT_EQ(Reports.back().Room.Password.View(), "");

    // Forty double-byte GBK characters make 80 bytes, and the name is cut to 50 bytes, the 25
    // characters of the expectation.
    Form.editRoomName->setText(QString(40, QChar(0x4F60)));
    Form.btnSetRoomName->click();
    ASSERT_EQ(Reports.size(), 4u);
    EXPECT_EQ(Reports.back().Room.RoomName.View(), CutGbk(ToGbk(QString(25, QChar(0x4F60))), 50));

    // Speed entry 4 stores an interval of 20. Using the set buttons does not disable the owner
    // boxes.
    Form.cbbSpeed->setCurrentIndex(4);
    Form.btnSetSpeed->click();
    ASSERT_EQ(Reports.size(), 5u);
    EXPECT_EQ(Reports.back().Room.GiftDisplayInterval, 20u);
    EXPECT_TRUE(Form.edtRoomOwner2->isEnabled());
}

TEST_F(RoomInfoFormTest, PermissionsByRoleAndVipLevel)
{
    // Each row gives a VIP level and role and whether the master controls, the first two owner
    // controls and the name and password controls are enabled. The fourth owner button and the
    // second notice are enabled in every row.
    const struct {
        int Vip, Role;
        bool Master, Owners12, NameAndPassword;
    } cases[] = {
        {0, 50, false, true, true},   {0, 49, false, false, true}, {1060, 50, false, false, false},
        {0, 255, true, true, true},   {0, 100, false, false, false},
    };
    for (const auto& c : cases) {
        // Each row gets a new window, so enabling done by one row cannot carry into the next.
        TfrmRoomInfo form(nullptr);
        form.Fill(Room, Texts, c.Vip, c.Role);
        SCOPED_TRACE(testing::Message() << c.Vip << "/" << c.Role);
        EXPECT_EQ(form.btnSetRoomOwner->isEnabled(), c.Master);
        EXPECT_EQ(form.edtRoomMaster->isEnabled(), c.Master);
        EXPECT_EQ(form.btnSetRoomOwner1->isEnabled(), c.Owners12);
        EXPECT_EQ(form.edtRoomOwner2->isEnabled(), c.Owners12);
        EXPECT_EQ(form.btnSetRoomName->isEnabled(), c.NameAndPassword);
        EXPECT_EQ(form.edtPwd->isEnabled(), c.NameAndPassword);
        EXPECT_TRUE(form.btnSetRoomOwner4->isEnabled());
        EXPECT_TRUE(form.MemoNotify2->isEnabled());
    }
}

TEST_F(RoomInfoFormTest, TheReusedWindowShowsNoRemovedPassword)
{
    Room.HasPassword = 1;
    Room.Password.Assign("1234");
    Form.Fill(Room, Texts, 0, 50);
    EXPECT_EQ(Form.edtPwd->text(), QStringLiteral("1234"));
    // The password was removed; the window opens again for the same room.
    Room.HasPassword = 0;
    Room.Password.Assign("");
    // Opening the same window again must clear the password box when the record has no password.
    // Otherwise OK would send the old password back as a change.
    Form.Fill(Room, Texts, 0, 50);
    EXPECT_EQ(Form.edtPwd->text(), QString());
    Form.btnOKClick();
    ASSERT_EQ(Reports.size(), 1u);
    EXPECT_EQ(Reports[0].Room.HasPassword, 0);
    EXPECT_FALSE(Reports[0].Settings);
}

// ---------------------------------------------------------------- personal settings

struct TApply {
    // Holds the last FOnApply call: the current digest, the escaped nickname, the face number and
    // the new password's digest, which is empty when none was set.
    std::string Digest, Name;
    uint16_t Face;
    std::string NewDigest;
};

class MyInfoSetTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TestApp();
        Form = new TfrmMyInfoSet(&Faces, nullptr);
        // Closing must not delete the window, because TearDown deletes it. Otherwise it would be
        // deleted twice.
        Form->setAttribute(Qt::WA_DeleteOnClose, false);
        Form->FOnApply = [this](const std::string& d, const std::string& n, uint16_t f, const std::string& nd) {
            Applied = TApply{d, n, f, nd};
        };
        // Message boxes are recorded as "caption|text" instead of opening, so a refusal does not
        // block the test and the order of the boxes can be checked.
        Form->OnBox = [this](const QString& text, const QString& caption, TBoxIcon) {
            Boxes.push_back(caption + QLatin1Char('|') + text);
        };
        // The window is given only the password's digest. The tests below show that an old
        // password is accepted when its MD5 matches this digest.
        Form->ShowProfile(10006, 3, Md5("pass10006"), G("小蓝"));
    }
    void TearDown() override { delete Form; }

    // Declared before Faces because a QPixmap needs the application object to exist.
    QApplication& App = TestApp();  // before any picture
    TPixmapList Faces{std::vector<QPixmap>(5, QPixmap(40, 40))};
    TfrmMyInfoSet* Form = nullptr;
    // Stays empty until the window applies, so a test can tell whether anything was accepted.
    std::optional<TApply> Applied;
    std::vector<QString> Boxes;
};

TEST_F(MyInfoSetTest, ANicknameChangeKeepsThePassword)
{
    EXPECT_EQ(Form->edtUserID->text(), QStringLiteral("10006"));
    EXPECT_EQ(Form->edtNickName->text(), QStringLiteral("小蓝"));
    EXPECT_FALSE(Form->edtOldPwd->isEnabled());
    // The nickname is HTML-escaped before it is applied.
    Form->edtNickName->setText(QStringLiteral("<小蓝>"));
    Form->btnOKClick();
    ASSERT_TRUE(Applied);
    EXPECT_EQ(Applied->Digest, Md5("pass10006"));
    EXPECT_EQ(Applied->Name, G("&lt;小蓝&gt;"));
    EXPECT_EQ(Applied->Face, 0) << "no face picked";
    EXPECT_EQ(Applied->NewDigest, "");
    // Picking a face only updates Face(). Nothing is applied until OK.
    Form->FaceChosen(4);
    EXPECT_EQ(Form->Face(), 4);
}

TEST_F(MyInfoSetTest, RefusalsKeepTheWindowOpen)
{
    // A blank nickname is refused after trimming, with the first box checked below.
    Form->edtNickName->setText(QStringLiteral("  "));
    Form->btnOKClick();
    Form->edtNickName->setText(QStringLiteral("小蓝"));
    Form->ChkModifyPwd->setChecked(true);
    EXPECT_TRUE(Form->edtNewPwd->isEnabled());

    Form->edtOldPwd->setText(QStringLiteral("wrong"));
    Form->edtNewPwd->setText(QStringLiteral("new"));
    Form->edtAffirmPwd->setText(QStringLiteral("new"));
    Form->btnOKClick();
    // A wrong old password clears the password boxes but keeps the nickname.
    EXPECT_TRUE(Form->edtOldPwd->text().isEmpty() && Form->edtNewPwd->text().isEmpty());
    EXPECT_EQ(Form->edtNickName->text(), QStringLiteral("小蓝"));

    Form->edtOldPwd->setText(QStringLiteral("pass10006"));
    Form->edtNewPwd->setText(QStringLiteral("new"));
    Form->edtAffirmPwd->setText(QStringLiteral("other"));
    Form->btnOKClick();

    // An empty new password is refused too.
    Form->edtOldPwd->setText(QStringLiteral("pass10006"));
    // The fourth box shows that the refused mismatch had already emptied the new password boxes.
    Form->btnOKClick();
    EXPECT_FALSE(Applied);
    EXPECT_EQ(Boxes, (std::vector<QString>{QStringLiteral("错误|昵称不能为空"),
                                           QStringLiteral("密码修改错误|您输入的旧密码不正确，请重新输入"),
                                           QStringLiteral("密码修改错误|您两次输入的密码不一致，请重新输入。"),
                                           QStringLiteral("密码修改错误|新密码不能为空，请重新输入。")}));

    Form->edtOldPwd->setText(QStringLiteral("pass10006"));
    // The new password and its confirmation are compared after trimming, and the digest is taken
    // of the trimmed text.
    Form->edtNewPwd->setText(QStringLiteral(" secret "));
    Form->edtAffirmPwd->setText(QStringLiteral("secret"));
    Form->btnOKClick();
    ASSERT_TRUE(Applied);
    EXPECT_EQ(Applied->NewDigest, Md5("secret")) << "the new password trimmed";

    // Unchecking clears and disables the old password box again.
    Form->ChkModifyPwd->setChecked(false);
    EXPECT_TRUE(Form->edtOldPwd->text().isEmpty());
    EXPECT_FALSE(Form->edtOldPwd->isEnabled());
}

TEST(UserInfoFormTest, ShowsTheAnswerAndTheListedRecord)
{
    TestApp();
    TPixmapList faces{std::vector<QPixmap>(3, QPixmap(40, 40))};
    TfrmUserInfo form(&faces, nullptr);
    // The role 0x100 | 30 carries a high bit that the window ignores.
    const TDetailsRecord record{G("财主老爷"), 0x100 | 30, 1050, 2};
    // The address prints its low byte first: 0x7F gives the 127 at the start and 0x01 gives the
    // final 1.
    form.ShowDetails(10008, 25000, 800000, 0x0100007F, &record);
    EXPECT_EQ(form.edtUserID->text(), QStringLiteral("10008"));
    EXPECT_EQ(form.edtNickName->text(), QStringLiteral("财主老爷"));
    EXPECT_EQ(form.edtPoints->text(), QStringLiteral("25000"));
    EXPECT_EQ(form.edtCoins->text(), QStringLiteral("800000"));
    EXPECT_EQ(form.edtIP->text(), QStringLiteral("127.0.0.1"));
    EXPECT_EQ(form.edtUserType->text(), QStringLiteral("房间管理员")) << "the low 8 bits of the role";
    EXPECT_FALSE(form.edtUserLevel->text().isEmpty());
    EXPECT_FALSE(form.imgHead->pixmap().isNull());
    // The member left before the answer came: the figures alone.
    form.ShowDetails(10008, 1, 2, 0x0100007F, nullptr);
    EXPECT_TRUE(form.edtNickName->text().isEmpty());
    EXPECT_TRUE(form.edtUserType->text().isEmpty());
    EXPECT_EQ(form.edtPoints->text(), QStringLiteral("1"));
}

}  // namespace
