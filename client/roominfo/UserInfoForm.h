// Member details "查看好友信息": the answer to a member-information query, with
// the member's record from the user list, in read-only boxes.
#pragma once

#include <QDialog>

#include <cstdint>
#include <string>

class IPictureList;
class QLabel;
class QLineEdit;
class QPushButton;

// What the user list knows of the member; nothing when the member has left.
struct TDetailsRecord {
    std::string Name;  // GBK
    int Role = 0;
    int VipLevel = 0;
    int Face = 0;
};

class TfrmUserInfo : public QDialog {
    Q_OBJECT

public:
    TfrmUserInfo(const IPictureList* faces, QWidget* owner);

    // Fills the boxes; the room window then shows the window modally. A member
    // no longer listed shows the answer's figures alone.
    void ShowDetails(uint32_t userId, int32_t points, int32_t coins, uint32_t ip4, const TDetailsRecord* record);

    QLineEdit* edtUserID;
    QLineEdit* edtNickName;
    QLineEdit* edtPoints;
    QLineEdit* edtCoins;
    QLineEdit* edtIP;
    QLineEdit* edtUserType;
    QLineEdit* edtUserLevel;
    QLabel* imgHead;
    QPushButton* btnOK;

private:
    const IPictureList* FFaces;
};
