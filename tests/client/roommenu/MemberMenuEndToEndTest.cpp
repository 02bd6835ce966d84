// An owner runs the room through the member menu against a real devserver:
// a temporary manager, a chat ban, a kick and a black-listing, as every
// window involved sees them.
#include "tests/client/roommenu/RoomWindowsFixture.h"

#include "client/chat/ChatFrameTexts.h"
#include "client/chat/ChatRoomActions.h"
#include "client/chat/ChatViewFrame.h"
#include "client/chat/HtmlChatEdit.h"
#include "client/chat/HtmlChatView.h"
#include "client/seals/SealForm.h"

namespace {

using I = TMemberMenuItem;

constexpr uint32_t Owner = 10001;
constexpr uint32_t Member = 10006;
constexpr uint32_t Other = 10007;

class MemberMenuEndToEndTest : public TRoomWindowsFixture {};

TEST_F(MemberMenuEndToEndTest, AnOwnerManagesTheRoomFromTheMemberMenu)
{
    for (uint32_t id : {Owner, Member, Other}) Open(id);
    ASSERT_TRUE(WaitUntil([&] { return Entered(Owner) && Entered(Member) && Entered(Other); }, 30000))
        << Server.Output().toStdString();
    ASSERT_TRUE(WaitUntil([&] { return ListedEverywhere(Owner) && ListedEverywhere(Member) && ListedEverywhere(Other); }));

    // A temporary manager: both user lists show the new role.
    ASSERT_TRUE(Command(Owner, Member, I::AddTmpManager));
    ASSERT_TRUE(WaitUntil([&] {
        return Window(Owner)->UserList->FindUser(Member)->Role == 29 &&
               Window(Member)->UserList->FindUser(Member)->Role == 29;
    })) << Server.Output().toStdString();
    // The menu now offers the removal.
    ASSERT_TRUE(Command(Owner, Member, I::SelectToChat));
    EXPECT_EQ(Window(Owner)->MemberMenu().Action(I::AddTmpManager)->text(), QStringLiteral("取消临时管理员"));

    // A chat ban: the member's own window refuses its lines with the text.
    ASSERT_TRUE(Command(Owner, Other, I::BanChat));
    TfrmRoom* banned = Window(Other);
    ASSERT_TRUE(WaitUntil([&] { return banned->Self()->ChatBanned != 0; })) << Server.Output().toStdString();
    EXPECT_TRUE(Window(Owner)->UserList->FindUser(Other)->ChatBanned);
    THtmlChatEdit& edit = *banned->frameChatView->hceChat();
    ASSERT_TRUE(WaitUntil([&] { return edit.Editable(); }, 30000));
    edit.SetText(G("还能说话吗"));
    ASSERT_TRUE(WaitUntil([&] { return edit.Idle(); }));
    const int privateLines = banned->frameChatView->hcvPrivate()->AppendedCount();
    banned->frameChatView->SendTypedLine();
    ASSERT_TRUE(WaitUntil([&] { return banned->frameChatView->hcvPrivate()->AppendedCount() > privateLines; }));
    EXPECT_NE(Lines(*banned->frameChatView->hcvPrivate()).back().find(FrameText(TFrameText::ChatBanned)),
              std::string::npos);
    // The menu lifts it again.
    ASSERT_TRUE(Command(Owner, Other, I::SelectToChat));
    EXPECT_EQ(Window(Owner)->MemberMenu().Action(I::BanChat)->text(), QStringLiteral("取消房间禁言"));
    ASSERT_TRUE(Command(Owner, Other, I::BanChat));
    ASSERT_TRUE(WaitUntil([&] { return banned->Self()->ChatBanned == 0; }));

    // A kick: the member's window tells it why and closes.
    ASSERT_TRUE(Command(Owner, Member, I::DropUser));
    ASSERT_TRUE(WaitUntil([&] { return Window(Member) == nullptr; })) << Server.Output().toStdString();
    EXPECT_TRUE(Dialogs->Shown(QStringLiteral("系统提示: 您被 欢乐室主(10001) 请出房间")));
    ASSERT_TRUE(WaitUntil([&] { return !Window(Owner)->UserList->FindUser(Member); }));

    // Kicked and black-listed: the way back in is closed.
    ASSERT_TRUE(Command(Owner, Other, I::DropAndBalckUser));
    ASSERT_TRUE(WaitUntil([&] { return Window(Other) == nullptr; }));
    Open(Other);
    ASSERT_TRUE(WaitUntil([&] { return Window(Other) == nullptr; }, 30000));
    EXPECT_TRUE(Dialogs->Shown(QStringLiteral("您已被加入本房间黑名单，无法进入！")));
    // The kicked member (not black-listed) comes back.
    Open(Member);
    EXPECT_TRUE(WaitUntil([&] { return Entered(Member); }, 30000));
}

TEST_F(MemberMenuEndToEndTest, OverHimselfTheOwnerHasNoManagement)
{
    Open(Owner);
    ASSERT_TRUE(WaitUntil([&] { return Entered(Owner) && ListedEverywhere(Owner); }, 30000));
    EXPECT_FALSE(Command(Owner, Owner, I::DropUser));
    EXPECT_FALSE(Command(Owner, Owner, I::AddTmpManager));
    EXPECT_TRUE(Command(Owner, Owner, I::Seal));
    // "盖章" opens the seal window for the member of the menu.
    ASSERT_TRUE(Window(Owner)->frmSeal());
    EXPECT_TRUE(Window(Owner)->frmSeal()->isVisible());
    EXPECT_EQ(Window(Owner)->frmSeal()->TargetId(), Owner);
}

}  // namespace
