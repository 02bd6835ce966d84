// Several room windows of this process against one real devserver, each with
// its own in-process engine; dialogs are answered by the test.
#pragma once

#include <QAction>
#include <QListView>
#include <QMenu>
#include <QPointer>

#include <functional>
#include <map>
#include <memory>

#include "client/chat/ChatViewFrame.h"
#include "client/userlist/UserListPanel.h"
#include "client/roommenu/MemberMenu.h"
#include "client/context/Quenry.h"
#include "client/room/RoomForm.h"
#include "tests/client/app/DevServerFixture.h"
#include "tests/client/app/InProcessEngine.h"
#include "tests/client/room/RoomTestSupport.h"

// The hall's side: hints go nowhere, new password digests are noted.
class TDigestHost final : public IRoomHost {
public:
    std::vector<std::string> Digests;
    void SetHintText(const QString&) override {}
    void HideHint() override {}
    void PasswordDigestChanged(const std::string& digest) override { Digests.push_back(digest); }
};

class TRoomWindowsFixture : public ::testing::Test {
protected:
    static constexpr uint32_t RoomId = 1001;

    void SetUp() override
    {
        ASSERT_TRUE(Server.Running()) << Server.Output().toStdString();
        Quenry = std::make_unique<TgQuenry>();
        auto dialogs = std::make_unique<TScriptedDialogs>();
        Dialogs = dialogs.get();
        Quenry->SetDialogs(std::move(dialogs));
        Hall = std::make_unique<QWidget>();
    }
    void TearDown() override
    {
        for (auto& [id, window] : Windows) delete window.data();
        Windows.clear();
        Hall.reset();
        Quenry.reset();
    }

    // Opens a room window for the member and waits until it is in the room.
    TfrmRoom* Open(uint32_t id, const std::string& digest = {})
    {
        TRoomParts parts;
        parts.EngineLoader = [] { return std::make_unique<TInProcessEngineLoader>(); };
        auto* window = new TfrmRoom(Hall.get(), *Quenry, Host, parts);
        Windows[id] = window;
        window->frameChatView->OnAlert = [] {};
        window->AddRoomServer(LoopbackIp4, 0);
        window->SetReconnectInterval(300);
        window->Enter(RoomId, id, false, Server.RoomPort, digest.empty() ? DemoDigest(id) : digest, "");
        return window;
    }
    TfrmRoom* Window(uint32_t id) { return Windows[id].data(); }
    bool Entered(uint32_t id) { return Window(id) && Window(id)->Entered(); }
    // Every open window lists the member.
    bool ListedEverywhere(uint32_t member)
    {
        for (auto& [id, window] : Windows)
            if (window && !window->UserList->FindUser(static_cast<int32_t>(member))) return false;
        return true;
    }

    // A right click on the member in the user list, then the menu item.
    bool Command(uint32_t by, uint32_t target, TMemberMenuItem item)
    {
        TfrmRoom* window = Window(by);
        TUserListPanel* list = window->UserList;
        list->SelectUser(static_cast<int32_t>(target));
        QListView* view = list->ListView();
        emit view->customContextMenuRequested(view->visualRect(view->currentIndex()).center());
        TMemberMenu& menu = window->MemberMenu();
        menu.Menu()->hide();
        if (menu.TargetId() != target) return false;
        QAction* action = menu.Action(item);
        if (!action->isVisible() || !action->isEnabled()) return false;
        action->trigger();
        return true;
    }

    TDevServer Server;
    std::unique_ptr<TgQuenry> Quenry;
    TScriptedDialogs* Dialogs = nullptr;
    std::unique_ptr<QWidget> Hall;
    TDigestHost Host;
    std::map<uint32_t, QPointer<TfrmRoom>> Windows;
};
