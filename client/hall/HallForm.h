// The hall: the program's main window. Hidden until the sign-in succeeds (it
// owns the login connection), then shown maximised with the member's data,
// the category list and the hall pages, from which rooms are opened.
#pragma once

#include <QMainWindow>
#include <QString>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "client/hall/AccountLock.h"
#include "client/hall/HallRules.h"
#include "client/context/LocalFiles.h"
#include "client/hall/LoginHost.h"
#include "client/room/RoomWindowInf.h"
#include "protocol/LoginFrames.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QWebEngineView;
class TGiftLoaderThread;
class TGiftStatistic;
class TLoginExchange;
class TNavigateManager;
class TServicePage;
class TfrmExitMsg;
class TfrmHideLogon;
class TfrmLogin;
class TfrmLoginHint;
class TfrmNetChoose;
class TgQuenry;

class TfrmHall : public QMainWindow, public ILoginHost, public IRoomHost {
    Q_OBJECT

public:
    // transportFolder: where libTamrisk is looked for first (empty: program folder).
    explicit TfrmHall(TgQuenry& quenry, QString transportFolder = {}, QString lockFolder = {});
    ~TfrmHall() override;

    void SetLoginWindow(TfrmLogin* login) { FLogin = login; }
    void SetRoomFactory(TRoomWindowFactory factory) { FRoomFactory = std::move(factory); }
    // The personal bank window's opener (member number, login server, port).
    void SetBankOpener(std::function<void(uint32_t, const QString&, uint16_t)> opener);

    // Login side.
    void StartLogin(const QString& account, const QString& password) override;
    bool LockAccount(const QString& account) override;
    void UnlockAccount() override;
    TLoginExchange& Exchange() { return *FExchange; }

    // Applies an accepted login reply (the login window took it).
    void ApplyLoginReply(const TLoginReplyFrame& reply);
    // After the login window closed with 1: shows the hall and starts the list.
    void ShowHall();

    // Room side.
    void RoomLinkClicked(const QString& address);
    void OpenRoom(int32_t roomId, uint16_t port);
    bool RoomLimitAllows() const;
    void CloseAllRooms();
    int OpenRoomCount() const { return static_cast<int>(FRooms.size()); }
    IRoomWindow* FindRoom(int32_t roomId) const;
    void SetHintText(const QString& text) override;
    void HideHint() override;
    void PasswordDigestChanged(const std::string& digest) override;
    // The member's password digest of the moment (hall pages, bank, room entries).
    std::string PasswordDigest() const;

    // Member data kept after sign-in.
    uint32_t MemberNumber() const { return FMemberNumber; }
    uint16_t Role() const { return FRole; }
    uint16_t VipLevel() const { return FVipLevel; }
    bool SignedIn() const { return FSignedIn; }
    bool HiddenEntry() const { return FHiddenEntry != 0; }
    bool HideNoPrompt() const { return FHideNoPrompt != 0; }
    const QString& RoomPassword() const { return FRoomPassword; }
    const std::vector<TRoomServer>& RoomServers() const { return FRoomServers; }
    const TDebugRoom& DebugRoom() const { return FDebugRoom; }
    TNavigateManager* NavigateManager() const { return FNavigate; }
    TfrmLoginHint* LoginHint() const { return FHint; }
    TGiftLoaderThread* GiftLoader() const { return FGiftLoader; }

    // The hall page address for the member (number and digest filled in).
    QString HallPageAddress() const;
    QString SearchAddress(const QString& text) const;

    // Controls.
    QLabel* imgHead;
    QLabel* lbName;
    QLabel* lbGoldScore;
    QLabel* lbGiftScore;
    QLabel* lbLevel;
    QLabel* lbConnection;  // the login connection is down
    QPushButton* btnHomePage;
    QPushButton* btnHT;
    QPushButton* btnExchange;
    QPushButton* btnAddGoldScore;
    QPushButton* btnHelp;
    QPushButton* btnNetChoose;
    QPushButton* btnPersonBank;
    QPushButton* btnVIP;
    QLabel* Label1;
    QLabel* lbCount;
    QListWidget* lstNavigate;
    QLineEdit* edtSearch;
    QPushButton* btnSearch;
    QWebEngineView* wbHall;
    QLineEdit* edtRoomID;
    QPushButton* btnInRoom;

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildWindow();
    void LoginAccepted(const TLoginReplyFrame& reply);
    void UpdateRequired();
    void lstNavigateClick(QListWidgetItem* item);
    void btnSearchClick();
    void btnNetChooseClick();
    void btnInRoomClick();
    void RoomClosed(IRoomWindow* room);
    // The gifts of a closed room, when it had any.
    void ShowGiftSummary(const TGiftStatistic* statistic);
    void Track(IRoomWindow* room);
    void NavigateHall(const QString& address);
    bool SearchHasText() const { return FSearchTag == 1; }
    void ShowSearchHint();

    TgQuenry& FQuenry;
    TLoginExchange* FExchange;
    TAccountLock FAccountLock;
    TfrmLogin* FLogin = nullptr;
    TNavigateManager* FNavigate = nullptr;
    TGiftLoaderThread* FGiftLoader = nullptr;
    TServicePage* FHallPage = nullptr;
    TfrmLoginHint* FHint = nullptr;
    TfrmHideLogon* FHideLogon = nullptr;
    TfrmExitMsg* FExitMsg = nullptr;
    TfrmNetChoose* FNetChoose = nullptr;
    TRoomWindowFactory FRoomFactory;
    std::function<void(uint32_t, const QString&, uint16_t)> FBankOpener;
    std::vector<IRoomWindow*> FRooms;
    // The digest of a password changed in a room since the sign-in, else empty.
    std::string FChangedDigest;
    TDebugRoom FDebugRoom;

    uint32_t FMemberNumber = 0;
    uint16_t FRole = 0;
    uint16_t FVipLevel = 0;
    bool FSignedIn = false;
    uint8_t FHiddenEntry = 0;
    uint8_t FHideNoPrompt = 0;
    QString FRoomPassword;
    std::vector<TRoomServer> FRoomServers;
    int FSearchTag = 0;
    bool FClosing = false;
};
