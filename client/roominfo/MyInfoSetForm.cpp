/*
 * Builds the personal-settings dialog in code and checks it when OK is clicked. ShowProfile fills
 * the fields and keeps the current password digest. A click on the head picture, caught by the
 * event filter, opens a face picker whose choice comes back through FaceChosen. btnOKClick checks
 * the nickname and, when the password box is ticked, the old and new passwords. It then reports
 * through FOnApply and accepts. Each refusal goes to OnBox and leaves the dialog open.
 */
#include "client/roominfo/MyInfoSetForm.h"

#include <QCheckBox>
#include <QCryptographicHash>
#include <QCursor>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

#include "client/gui/PictureList.h"
#include "client/pickers/SelectFaceForm.h"
#include "shared/APIUtils.h"
#include "shared/GbkText.h"

namespace {

constexpr int PasswordBoxLength = 20;
const QString PasswordCaption = QStringLiteral("密码修改错误");

std::string Md5Hex(const std::string& bytes)
{
    // toHex yields lowercase hex, and btnOKClick compares the result with FPasswordDigest
    // character by character.
    return QCryptographicHash::hash(QByteArray::fromStdString(bytes), QCryptographicHash::Md5).toHex().toStdString();
}

}  // namespace

TfrmMyInfoSet::TfrmMyInfoSet(const IPictureList* faces, QWidget* owner) : QDialog(owner), FFaces(faces)
{
    setObjectName(QStringLiteral("frmMyInfoSet"));
    setWindowTitle(QStringLiteral("个人设置"));
    setAttribute(Qt::WA_DeleteOnClose);
    resize(284, 269);
    auto* grid = new QGridLayout(this);
    // Each call puts a caption in column 0 and a box in column 1 of its row. Rows 0 to 6 hold the
    // fields and row 7 the buttons.
    const auto edit = [&](const QString& caption, const char* name, int row) {
        auto* box = new QLineEdit(this);
        box->setObjectName(QLatin1String(name));
        grid->addWidget(new QLabel(caption, this), row, 0);
        grid->addWidget(box, row, 1);
        return box;
    };
    edtUserID = edit(QStringLiteral("用户号码"), "edtUserID", 0);
    edtUserID->setReadOnly(true);
    edtNickName = edit(QStringLiteral("用户昵称"), "edtNickName", 1);
    grid->addWidget(new QLabel(QStringLiteral("头像"), this), 2, 0);
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setFixedSize(40, 40);
    Image1->setToolTip(QStringLiteral("点击选择"));
    Image1->setCursor(Qt::PointingHandCursor);
    // A label has no clicked signal, so the filter turns a mouse release on it into the face
    // picker.
    Image1->installEventFilter(this);
    grid->addWidget(Image1, 2, 1);
    ChkModifyPwd = new QCheckBox(QStringLiteral("是否修改密码"), this);
    ChkModifyPwd->setObjectName(QStringLiteral("ChkModifyPwd"));
    grid->addWidget(ChkModifyPwd, 3, 0, 1, 2);
    edtOldPwd = edit(QStringLiteral("旧密码"), "edtOldPwd", 4);
    edtNewPwd = edit(QStringLiteral("新密码"), "edtNewPwd", 5);
    edtAffirmPwd = edit(QStringLiteral("密码确认"), "edtAffirmPwd", 6);
    for (QLineEdit* box : {edtOldPwd, edtNewPwd, edtAffirmPwd}) {
        box->setEchoMode(QLineEdit::Password);
        box->setMaxLength(PasswordBoxLength);
    }
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    btnOK = new QPushButton(QStringLiteral("确定"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnCancel = new QPushButton(QStringLiteral("取消"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    grid->addLayout(buttons, 7, 0, 1, 2);

    // The password boxes start disabled to match the unticked box. Unticking also clears them, so
    // leftover text is never checked.
    EnablePasswords(false);
    connect(ChkModifyPwd, &QCheckBox::toggled, this, [this](bool ticked) {
        EnablePasswords(ticked);
        if (!ticked) EmptyPasswords();
    });
    connect(btnOK, &QPushButton::clicked, this, &TfrmMyInfoSet::btnOKClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TfrmMyInfoSet::ShowProfile(uint32_t userId, int face, const std::string& passwordDigest,
                                const std::string& nickName)
{
    edtUserID->setText(QString::number(userId));
    edtNickName->setText(FromGbk(nickName));
    FPasswordDigest = passwordDigest;
    // With no picture list the label gets an empty pixmap.
    Image1->setPixmap(FFaces ? FFaces->Pixmap(face) : QPixmap());
    EnablePasswords(ChkModifyPwd->isChecked());
}

void TfrmMyInfoSet::EnablePasswords(bool enabled)
{
    for (QLineEdit* box : {edtOldPwd, edtNewPwd, edtAffirmPwd}) box->setEnabled(enabled);
}

void TfrmMyInfoSet::EmptyPasswords()
{
    for (QLineEdit* box : {edtOldPwd, edtNewPwd, edtAffirmPwd}) box->clear();
}

void TfrmMyInfoSet::FaceChosen(int face)
{
    // FFace must fit 16 bits, so a number such as -1 or 70000 leaves the current face and picture
    // unchanged.
    if (face < 0 || face > 0xFFFF) return;
    FFace = static_cast<uint16_t>(face);
    Image1->setPixmap(FFaces ? FFaces->Pixmap(face) : QPixmap());
}

bool TfrmMyInfoSet::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Image1 && event->type() == QEvent::MouseButtonRelease && FFaces) {
        QList<QPixmap> faces;
        for (int i = 0; i < FFaces->Count(); ++i) faces.append(FFaces->Pixmap(i));
        // If this dialog is deleted before the picker reports, the QPointer is null and the choice
        // is dropped.
        QPointer<TfrmMyInfoSet> self(this);
        auto* picker = new TfrmSelectFace(faces, [self](int face) {
            if (self) self->FaceChosen(face);
        }, this);
        const QPoint at = QCursor::pos();
        picker->ShowAt(at.x(), at.y());
        // Returning true consumes the release, so the label does nothing more with it.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TfrmMyInfoSet::Refuse(const QString& text, const QString& caption)
{
    if (OnBox) OnBox(text, caption, TBoxIcon::Error);
}

void TfrmMyInfoSet::btnOKClick()
{
    // A nickname of only whitespace counts as empty, but the nickname is sent untrimmed.
    if (edtNickName->text().trimmed().isEmpty()) {
        Refuse(QStringLiteral("昵称不能为空"), QStringLiteral("错误"));
        return;
    }
    std::string newDigest;
    if (ChkModifyPwd->isChecked()) {
        // The typed old password is hashed and compared with the digest; it is never stored. Each
        // refusal from here on clears all three boxes.
        if (Md5Hex(ToGbk(edtOldPwd->text())) != FPasswordDigest) {
            EmptyPasswords();
            Refuse(QStringLiteral("您输入的旧密码不正确，请重新输入"), PasswordCaption);
            return;
        }
        const QString newPassword = edtNewPwd->text().trimmed();
        // Both boxes are trimmed before the comparison, so "abc " and "abc" match, and the digest
        // is taken of the trimmed text.
        if (edtAffirmPwd->text().trimmed() != newPassword) {
            EmptyPasswords();
            Refuse(QStringLiteral("您两次输入的密码不一致，请重新输入。"), PasswordCaption);
            return;
        }
        // An empty password would lock the member out of every other sign-in.
        if (newPassword.isEmpty()) {
            EmptyPasswords();
            Refuse(QStringLiteral("新密码不能为空，请重新输入。"), PasswordCaption);
            return;
        }
        // When the box is unticked, newDigest stays empty, which tells the receiver the password
        // is unchanged.
        newDigest = Md5Hex(ToGbk(newPassword));
    }
    // The receiver gets the digest kept by ShowProfile, not the new one. The dialog accepts even
    // when no receiver is attached.
    if (FOnApply) FOnApply(FPasswordDigest, EscapeHtml(ToGbk(edtNickName->text())), FFace, newDigest);
    accept();
}
