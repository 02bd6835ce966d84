// The room information windows against a real devserver: the owner renames
// the room in "房间信息", posts a temporary notice, a site manager reads a
// member's details, and a member changes name, face and password.
#include "tests/client/roommenu/RoomWindowsFixture.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

#include <algorithm>

#include "client/loudspeaker/ChatHorn.h"
#include "client/chat/ChatViewFrame.h"
#include "client/chat/HtmlChatEdit.h"
#include "client/chat/HtmlChatView.h"
#include "client/roominfo/MyInfoSetForm.h"
#include "client/roominfo/NoticeForm.h"
#include "client/roominfo/RoomInfoForm.h"
#include "client/roominfo/UserInfoForm.h"
#include "client/roommenu/RoomCommands.h"

namespace {

// Drives three signed-in room windows (owner, member and staff) against a running server through
// the room settings, notices, member details and profile forms, then checks what each window
// shows. Every test starts with OpenAll, and later checks poll with WaitUntil because each change
// comes back from the server asynchronously. Modal dialogs are answered through Dialogs->OnModal
// and message boxes are recorded in Dialogs->Boxes, so a test can fill or read a form and see a
// refusal. On a failed wait, Server.Output() is streamed to show what the server printed.
constexpr uint32_t Owner = 10001;
constexpr uint32_t Member = 10006;
constexpr uint32_t Staff = 10010;

class RoomInfoEndToEndTest : public TRoomWindowsFixture {
protected:
    // Opens the three windows and waits twice: first, with the longer 30000 timeout, until each
    // has entered; then, with the default timeout, until each is listed in all three windows, so
    // later checks on user lists and panes do not race the joins.
    void OpenAll()
    {
        for (uint32_t id : {Owner, Member, Staff}) Open(id);
        ASSERT_TRUE(WaitUntil([&] { return Entered(Owner) && Entered(Member) && Entered(Staff); }, 30000))
            << Server.Output().toStdString();
        ASSERT_TRUE(WaitUntil([&] { return ListedEverywhere(Owner) && ListedEverywhere(Member) && ListedEverywhere(Staff); }));
    }
};

TEST_F(RoomInfoEndToEndTest, ARoomNameAndANoticeReachEveryWindow)
{
    OpenAll();
    TfrmRoom* owner = Window(Owner);
    ASSERT_TRUE(owner->btnRoomOwnerSetting->isVisible());
    // The click opens the room info form, which Commands().RoomInfo() then hands back for reading
    // and editing.
    owner->btnRoomOwnerSetting->click();
    TfrmRoomInfo* settings = owner->Commands().RoomInfo();
    ASSERT_TRUE(settings && settings->isVisible());
    EXPECT_EQ(settings->editRoomName->text(), QStringLiteral("欢乐聊天室"));
    settings->editRoomName->setText(QStringLiteral("新的聊天室"));
    settings->btnSetRoomName->click();
    // The rename is broadcast, so all three windows, the two non-owners included, must show the
    // room number in parentheses before the new name.
    ASSERT_TRUE(WaitUntil([&] {
        for (uint32_t id : {Owner, Member, Staff})
            if (Window(id)->lblRoomName->text() != QStringLiteral("(1001)新的聊天室")) return false;
        return true;
    })) << Server.Output().toStdString();

    // A member who is no owner is refused the settings.
    Window(Member)->Commands().RoomOwnerSetting();
    // For a non-owner, RoomOwnerSetting only shows this box and creates no form, so RoomInfo()
    // stays null.
    EXPECT_TRUE(Dialogs->Shown(QStringLiteral("您不是本房间房主，不能查看房间信息！")));
    EXPECT_FALSE(Window(Member)->Commands().RoomInfo());

    // A temporary notice from the owner.
    owner->OpenRoomNotice();
    TfrmNotice* notice = owner->frmRoomNotice();
    ASSERT_TRUE(notice && notice->isVisible());
    THtmlChatEdit& edit = *notice->hceNotice();
    ASSERT_TRUE(WaitUntil([&] { return edit.Editable(); }, 30000));
    // Counts are taken before sending so that each wait below sees a newly appended line rather
    // than an earlier one.
    std::map<uint32_t, int> shown;
    // Notices come in the pane of lines to the member.
    for (uint32_t id : {Owner, Member, Staff}) shown[id] = Window(id)->frameChatView->hcvPrivate()->AppendedCount();
    edit.SetText(G("今晚八点开唱"));
    // Waits for the edit to settle after SetText before SendAction reads it.
    ASSERT_TRUE(WaitUntil([&] { return edit.Idle(); }));
    notice->SendAction();
    for (uint32_t id : {Owner, Member, Staff}) {
        THtmlChatView& view = *Window(id)->frameChatView->hcvPrivate();
        ASSERT_TRUE(WaitUntil([&] { return view.AppendedCount() > shown[id]; })) << id;
        EXPECT_NE(Lines(view).back().find(G("今晚八点开唱")), std::string::npos) << id;
    }
    ASSERT_TRUE(WaitUntil([&] { return edit.Idle(); }));
    EXPECT_EQ(edit.TextLength(), 0) << "the edit is emptied after sending";

    // A system notice must fit whole with its label: a text within the edit's 200 bytes
    // that would be cut is refused and stays.
    TfrmRoom* staff = Window(Staff);
    staff->OpenSystemNotice();
    TfrmNotice* system = staff->frmSystemNotice();
    ASSERT_TRUE(system && system->isVisible());
    THtmlChatEdit& systemEdit = *system->hceNotice();
    ASSERT_TRUE(WaitUntil([&] { return systemEdit.Editable(); }, 30000));
    // 199 bytes fit the edit's 200 but not together with the label a system notice adds, so
    // SendAction refuses: exactly one box is added and the text keeps its 199 bytes.
    systemEdit.SetText(std::string(199, 'x'));
    ASSERT_TRUE(WaitUntil([&] { return systemEdit.Idle(); }));
    const std::size_t boxes = Dialogs->Boxes.size();
    system->SendAction();
    ASSERT_EQ(Dialogs->Boxes.size(), boxes + 1);
    EXPECT_EQ(Dialogs->Boxes.back().Text, QStringLiteral("您输入的字数超过最大字符限制！"));
    EXPECT_EQ(Dialogs->Boxes.back().Caption, QStringLiteral("提示"));
    EXPECT_EQ(systemEdit.TextLength(), 199);

    systemEdit.SetText(G("服务器今晚维护"));
    ASSERT_TRUE(WaitUntil([&] { return systemEdit.Idle(); }));
    system->SendAction();
    // It reaches every window's loudspeaker pane.
    for (uint32_t id : {Owner, Member, Staff}) {
        // System notices land in the ChatHorn view rather than the private pane, and any of its
        // lines, not only the last, may hold the text.
        THtmlChatView& view = *Window(id)->ChatHorn;
        ASSERT_TRUE(WaitUntil([&] {
            const auto lines = Lines(view);
            return std::any_of(lines.begin(), lines.end(),
                               [](const std::string& l) { return l.find(G("服务器今晚维护")) != std::string::npos; });
        })) << id << " " << Server.Output().toStdString();
    }
}

TEST_F(RoomInfoEndToEndTest, MemberDetailsShowTheServersFigures)
{
    OpenAll();
    QString nick, points, coins, ip, type;
    // Every modal dialog is closed with 1; only the details form is read, and coins staying empty
    // until then is what the wait below watches for.
    Dialogs->OnModal = [&](QDialog* dialog) {
        if (auto* details = qobject_cast<TfrmUserInfo*>(dialog)) {
            nick = details->edtNickName->text();
            points = details->edtPoints->text();
            coins = details->edtCoins->text();
            ip = details->edtIP->text();
            type = details->edtUserType->text();
        }
        return 1;
    };
    // The owner (VIP 1010) may not see the item; the site manager may.
    EXPECT_FALSE(Command(Owner, Member, TMemberMenuItem::UserInfo));
    // The figures expected below are those the server holds for the member, copied from the
    // details form the staff command opens.
    ASSERT_TRUE(Command(Staff, Member, TMemberMenuItem::UserInfo));
    ASSERT_TRUE(WaitUntil([&] { return !coins.isEmpty(); })) << Server.Output().toStdString();
    EXPECT_EQ(nick, QStringLiteral("小蓝"));
    EXPECT_EQ(points, QStringLiteral("5000"));
    EXPECT_EQ(coins, QStringLiteral("50000"));
    EXPECT_EQ(ip, QStringLiteral("127.0.0.1"));
    EXPECT_EQ(type, QStringLiteral("注册用户"));
}

TEST_F(RoomInfoEndToEndTest, AProfileChangeShowsEverywhereAndANewPasswordCountsOnceAccepted)
{
    OpenAll();
    TfrmRoom* member = Window(Member);
    const std::string oldDigest = DemoDigest(Member);

    // A refused change (a digest the server does not know) leaves the digest alone.
    member->Commands().ApplyProfile(std::string(32, '0'), G("小蓝"), 0, DemoDigest(1));
    ASSERT_TRUE(WaitUntil([&] {
        const auto lines = Lines(*member->frameChatView->hcvPrivate());
        return !lines.empty() && lines.back().find(G("原密码错误")) != std::string::npos;
    })) << Server.Output().toStdString();
    EXPECT_EQ(member->LoginInfo().PasswordDigest, oldDigest);
    EXPECT_TRUE(Host.Digests.empty());

    // Through "修改资料": a new name, face 7 and a new password.
    Dialogs->OnModal = [&](QDialog* dialog) {
        auto* form = qobject_cast<TfrmMyInfoSet*>(dialog);
        if (!form) return 0;
        EXPECT_EQ(form->edtNickName->text(), QStringLiteral("小蓝"));
        form->edtNickName->setText(QStringLiteral("蓝精灵"));
        form->FaceChosen(7);
        form->ChkModifyPwd->setChecked(true);
        form->edtOldPwd->setText(QStringLiteral("pass10006"));
        form->edtNewPwd->setText(QStringLiteral("secret"));
        form->edtAffirmPwd->setText(QStringLiteral("secret"));
        form->btnOK->click();
        return 1;
    };
    member->btnModifyInfo->click();
    // The new name and face 7 must reach every window's user list, the member's own included.
    ASSERT_TRUE(WaitUntil([&] {
        for (uint32_t id : {Owner, Member, Staff}) {
            const TUserItem* user = Window(id)->UserList->FindUser(Member);
            if (!user || user->Name != G("蓝精灵") || user->Face != 7) return false;
        }
        return true;
    })) << Server.Output().toStdString();
    EXPECT_EQ(member->lbName->text(), QStringLiteral("蓝精灵"));
    // The expected digest is the hex MD5 of the plain new password, compared with what the
    // member's login info holds once the server accepts it.
    const std::string newDigest =
        QCryptographicHash::hash(QByteArray("secret"), QCryptographicHash::Md5).toHex().toStdString();
    ASSERT_TRUE(WaitUntil([&] { return member->LoginInfo().PasswordDigest == newDigest; }));
    EXPECT_EQ(Host.Digests, std::vector<std::string>{newDigest}) << "the hall hands it to the whole program";

    // The next sign-in uses it: a second window of the member with the new digest gets in.
    Window(Member)->close();
    ASSERT_TRUE(WaitUntil([&] { return Window(Member) == nullptr; }));
    Open(Member, newDigest);
    EXPECT_TRUE(WaitUntil([&] { return Entered(Member); }, 30000)) << Server.Output().toStdString();
}

}  // namespace
