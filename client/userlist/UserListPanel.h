// The room's list of present users: three tabs (all, managers, on a mic) with
// their counters, one list view ordered by precedence with animated rank
// icons, hints over the columns, and a search box over names, ids, titles and
// pinyin. The room feeds it from the engine's user events and listens to its
// selection signals.
#pragma once

#include <QPoint>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "client/userlist/DataCollection.h"
#include "client/userlist/UserItem.h"

class IPictureList;
class QLabel;
class QLineEdit;
class QListView;
class QMenu;
class QTabBar;
class QTimer;
class TUserListDelegate;
class TUserListModel;

class TUserListPanel : public QWidget {
    Q_OBJECT
public:
    explicit TUserListPanel(QWidget* parent = nullptr);
    ~TUserListPanel() override;

    // The icon strip (ranks, faces, mics), the seal pictures and the badge
    // store (its first picture); the lists outlive the panel.
    void SetImages(const IPictureList* icons, const IPictureList* seals, const IPictureList* badges);

    // Adds a user unknown so far: counted, appended to the arrival order and
    // shown when the active tab (or the search) admits it. name is GBK.
    void AddUser(int32_t userId, std::string_view name, int face, int role, int vipLevel, int weekStar, int micType,
                 bool camera, bool stealth, bool chatBanned, int32_t seal);
    void RemoveUser(int32_t userId);
    void ClearUsers();
    // Focuses, selects and scrolls to a shown user; no signal.
    void SelectUser(int32_t userId);
    // As SelectUser, then OnSelectUser; a known user who is not shown is
    // reported all the same. The member's own id does nothing.
    void LocateUser(int32_t userId);
    const TUserItem* SelectedUser() const;
    const TUserItem* FindUser(int32_t userId) const;

    void SetChatBanned(int32_t userId, bool banned);
    void SetSeal(int32_t userId, int32_t seal);
    // The seal number behind the picture, negative for none.
    void SetSealNumber(int32_t userId, int32_t number);
    void SetMicType(int32_t userId, int micType);
    void SetRole(int32_t userId, int role);
    void RenameUser(int32_t userId, std::string_view name, int face);
    // The castle roles (100, 200) fall back to the VIP level / 100.
    void RevertCastleRoles();

    int32_t UserID() const { return FUserID; }
    void SetUserID(int32_t id) { FUserID = id; }
    int32_t RoomOwnerID() const { return FRoomOwnerID; }
    void SetRoomOwnerID(int32_t id) { FRoomOwnerID = id; }
    // Opened over a selected user (and only then), after OnMemberMenu.
    void SetPopupMenu(QMenu* menu);
    QMenu* PopupMenu() const;

    int UserCount() const { return FUserCount; }
    int ManagerCount() const { return FManagerCount; }
    int MicCount() const { return FMicCount; }
    // 0 all users, 1 managers, 2 users on a mic.
    int ActiveFilter() const { return FFilter; }
    void SetActiveFilter(int filter);
    // Ids in arrival order.
    std::vector<int32_t> UserList() const;
    // Ids of the rows shown, top to bottom.
    std::vector<int32_t> ShownUsers() const;
    bool IsShown(int32_t userId) const;

    // The hint over a point of the list's viewport; empty for none.
    QString HintAt(const QPoint& viewportPos) const;

    QListView* ListView() const { return FView; }
    QLineEdit* SearchEdit() const { return FSearchEdit; }
    QTabBar* Tabs() const { return FTabs; }
    QLabel* HintWindow() const { return FHint; }
    TUserListModel* Model() const { return FModel; }

signals:
    void OnSelectUser(int userId, const QString& nickName);
    void OnSelectUserToGift(int userId, const QString& nickName);
    // A context menu asked for over the selected user.
    void OnMemberMenu(int userId, const QPoint& globalPos);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TUserItem* Find(int32_t userId) const;
    bool Searching() const { return !FSearchText.isEmpty(); }
    bool Admits(TUserItem& user);
    void Count(const TUserItem& user, int sign);
    void UpdateCaptions();
    void WriteCaptions();
    // After a change of the user's attributes: shown where the view admits it,
    // at the end of its precedence group.
    void Rebuild(TUserItem& user, int oldRow);
    // Shows every admitted user in arrival order.
    void Refill();
    void FillCollection();
    void RunSearch();
    void Animate();
    void ShowHint(const QPoint& viewportPos, const QPoint& globalPos);
    void HideHint();

    void TabsCurrentChanged(int index);
    void SearchEditTextEdited(const QString& text);
    void ViewPressed(int row);
    void ViewDoubleClicked(int row);
    void ViewContextMenu(const QPoint& pos);

    std::unordered_map<int32_t, std::unique_ptr<TUserItem>> FUsers;
    std::vector<TUserItem*> FUserList;
    int32_t FUserID = 0;
    int32_t FRoomOwnerID = 0;
    int FUserCount = 0;
    int FManagerCount = 0;
    int FMicCount = 0;
    int FFilter = 0;
    bool FCaptionsPending = false;
    QString FSearchText;  // lower case
    bool FSearching = false;
    TDataCollection FCollection;

    TUserListModel* FModel = nullptr;
    TUserListDelegate* FDelegate = nullptr;
    QTabBar* FTabs = nullptr;
    QListView* FView = nullptr;
    QLineEdit* FSearchEdit = nullptr;
    QLabel* FHint = nullptr;
    QTimer* FTimer = nullptr;
    QPointer<QMenu> FPopupMenu;
};
