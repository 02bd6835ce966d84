// The room window's own commands: the owner's "室主" settings, "修改资料",
// "充值卡", the mic command, "高级设置" and "私麦管理". Each ends in an engine
// operation of the engine of the moment.
//
// A new password digest is only a request until the server agrees: it is kept
// aside and handed to OnDigestCommitted when the server's success line comes,
// so a refused change cannot break the next sign-in anywhere in the program.
#pragma once

#include <QObject>

#include <functional>
#include <string>
#include <string_view>

#include "client/gui/Dialogs.h"
#include "protocol/ChatData.h"

class IMemberMenuHost;
class IPictureList;
class QWidget;
class TfrmRoomInfo;

class TRoomCommands : public QObject {
    Q_OBJECT

public:
    TRoomCommands(IMemberMenuHost& host, TDialogs& dialogs, const IPictureList* faces, QWidget* window);

    // The member's password digest of the moment.
    std::function<std::string()> PasswordDigest;
    // The server accepted a new password digest.
    std::function<void(const std::string& digest)> OnDigestCommitted;
    // The chat frame's system line (GBK).
    std::function<void(std::string_view text)> ShowSystemMessage;
    // Windows that other parts of the program build; until they are given, the
    // commands that open them only log.
    std::function<void()> OpenExpertSettings;
    std::function<void()> OpenPrivateMicManager;

    // "室主".
    void RoomOwnerSetting();
    // "修改资料": the personal settings window, modally.
    void ModifyInfo();
    // "充值卡".
    void AddCards();
    // "高级设置" and "私麦管理" of the mic control frame.
    void AdvanceSet();
    void PersonMicManager();
    // The mic control frame's command: above 0 asks for that mic, else leaves the mic.
    void MicCommand(int micType);
    // Every system line shown in the private pane; the server's success line
    // commits a new password digest that is waiting.
    void SystemLineShown(std::string_view html);
    // The profile report of the personal settings window.
    void ApplyProfile(const std::string& digest, const std::string& name, uint16_t face,
                      const std::string& newDigest);

    TfrmRoomInfo* RoomInfo() const { return FRoomInfo; }
    const std::string& PendingDigest() const { return FPendingDigest; }
    // The address "充值卡" opens.
    static std::string AddCardsAddress(uint32_t ownerId);

private:
    void UpdateRoom(const TRoomRecord& room, bool settings, bool texts, const TRoomTexts& roomTexts);

    IMemberMenuHost& FHost;
    TDialogs& FDialogs;
    const IPictureList* FFaces;
    QWidget* FWindow;
    TfrmRoomInfo* FRoomInfo = nullptr;
    std::string FPendingDigest;
};
