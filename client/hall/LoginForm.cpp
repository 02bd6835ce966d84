/*
 * Builds the login window by hand and starts a sign-in from it. The constructor lays out the
 * controls at fixed pixel positions, wires the buttons and key filters, and loads the banner, the
 * network line and the saved accounts. Key presses in the account and password boxes pass through
 * eventFilter to AccountKeyPress and PasswordKeyPress, which drop disallowed characters or turn
 * Enter into btnLoginClick. btnLoginClick disables the inputs and hands the typed account and
 * password to the host, whose answer comes back through LoginResult or LoginFailed. Registration
 * and visitor login open a registration window whose completion fills the boxes and signs in the
 * same way.
 */
#include "client/hall/LoginForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCryptographicHash>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QWebEngineScript>
#include <QWebEngineView>

#include "client/gui/Dialogs.h"
#include "client/hall/DownloadForm.h"
#include "client/context/LocalFiles.h"
#include "client/hall/LoginHost.h"
#include "client/context/LoginSettings.h"
#include "client/context/Quenry.h"
#include "client/hall/WbRegistForm.h"
#include "client/context/WebPages.h"
#include "shared/APIUtils.h"
#include "shared/ConstUtils.h"
#include "shared/GbkText.h"
#include "client/gui/DesktopUtils.h"

namespace {

const QString AskAccountText = QStringLiteral("请输入帐号或用户号！");
const QString AskPasswordText = QStringLiteral("请输入用户密码！");
const QString LoginErrorCaption = QStringLiteral("LoginError");

// The characters the account box takes: letters, digits and " -._".
bool IsAccountCharacter(QChar c)
{
    // The UTF-16 unit is compared against ASCII ranges only, so every non-ASCII letter, accented
    // or not, is refused.
    const char16_t u = c.unicode();
    return (u >= '0' && u <= '9') || (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || u == ' ' || u == '-' ||
           u == '.' || u == '_';
}

bool IsEnter(const QKeyEvent* key)
{
    // Both the main Return key and the keypad Enter count as Enter.
    return key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
}

// A label read right to left, so the leading colon shows after the words.
// The mark in front makes the text's own direction right-to-left as well.
QLabel* RightToLeftLabel(const QString& text, QWidget* parent)
{
    // With AlignAbsolute, AlignRight stays on the right and is not mirrored by the right-to-left
    // layout direction.
    auto* label = new QLabel(QChar(0x200F) + text, parent);
    label->setLayoutDirection(Qt::RightToLeft);
    label->setAlignment(Qt::AlignAbsolute | Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

}  // namespace

// FSettings is built in the initializer list from the vault and key and held by a raw pointer; the
// destructor deletes it.
TfrmLogin::TfrmLogin(TgQuenry& quenry, ILoginHost& host, QWidget* parent)
    : QDialog(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowMinimizeButtonHint |
                          Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint),
      FQuenry(quenry),
      FHost(host),
      FSettings(new TLoginSettings(quenry.Vault(), RememberedPasswordKey()))
{
    setObjectName(QStringLiteral("frmLogin"));
    setWindowTitle(QStringLiteral("用户登录"));
    setFixedSize(412, 283);
    setStyleSheet(quenry.skinData1);

    imgLoginbar = new QLabel(this);
    imgLoginbar->setObjectName(QStringLiteral("imgLoginbar"));
    imgLoginbar->setGeometry(0, 0, 412, 65);

    Label1 = RightToLeftLabel(QStringLiteral("：选择区域"), this);
    Label1->setGeometry(40, 84, 90, 24);
    cbbServers = new QComboBox(this);
    cbbServers->setObjectName(QStringLiteral("cbbServers"));
    cbbServers->setGeometry(138, 84, 200, 24);

    lbLogin = RightToLeftLabel(QStringLiteral("：用户名"), this);
    lbLogin->setGeometry(40, 118, 90, 24);
    cbbUserID = new QComboBox(this);
    cbbUserID->setObjectName(QStringLiteral("cbbUserID"));
    cbbUserID->setEditable(true);
    cbbUserID->setInsertPolicy(QComboBox::NoInsert);
    cbbUserID->setGeometry(138, 118, 200, 24);

    lbPwd = RightToLeftLabel(QStringLiteral("：登录密码"), this);
    lbPwd->setGeometry(40, 152, 90, 24);
    edtPassword = new QLineEdit(this);
    edtPassword->setObjectName(QStringLiteral("edtPassword"));
    edtPassword->setEchoMode(QLineEdit::Password);
    edtPassword->setGeometry(138, 152, 200, 24);
    lbFindPwd = new QLabel(this);
    lbFindPwd->setObjectName(QStringLiteral("lbFindPwd"));
    lbFindPwd->setGeometry(346, 152, 60, 24);

    ckAutoLogin = new QCheckBox(QStringLiteral("自动登录"), this);
    ckAutoLogin->setObjectName(QStringLiteral("ckAutoLogin"));
    ckAutoLogin->setGeometry(138, 186, 90, 22);
    ckNotepwd = new QCheckBox(QStringLiteral("记住密码"), this);
    ckNotepwd->setObjectName(QStringLiteral("ckNotepwd"));
    ckNotepwd->setGeometry(248, 186, 90, 22);

    btnVisitorLogin = new QPushButton(QStringLiteral("游客登录"), this);
    btnVisitorLogin->setObjectName(QStringLiteral("btnVisitorLogin"));
    btnVisitorLogin->setGeometry(24, 230, 110, 32);
    btnRegist = new QPushButton(QStringLiteral("注册新帐号"), this);
    btnRegist->setObjectName(QStringLiteral("btnRegist"));
    btnRegist->setGeometry(150, 230, 110, 32);
    btnLogin = new QPushButton(QStringLiteral("登      录"), this);
    btnLogin->setObjectName(QStringLiteral("btnLogin"));
    btnLogin->setGeometry(276, 230, 110, 32);
    // Default and auto-default are off on every button, so Enter in a box is not taken by a
    // button; the event filters handle Enter instead.
    btnLogin->setDefault(false);
    btnLogin->setAutoDefault(false);
    btnRegist->setAutoDefault(false);
    btnVisitorLogin->setAutoDefault(false);

    connect(btnLogin, &QPushButton::clicked, this, &TfrmLogin::btnLoginClick);
    connect(btnRegist, &QPushButton::clicked, this, &TfrmLogin::btnRegistClick);
    connect(btnVisitorLogin, &QPushButton::clicked, this, &TfrmLogin::btnVisitorLoginClick);
    // The filter goes on the combo box's inner line edit, because that widget receives the key
    // presses; eventFilter compares against the same object.
    cbbUserID->lineEdit()->installEventFilter(this);
    edtPassword->installEventFilter(this);
    btnLogin->installEventFilter(this);
    // editTextChanged fires on every keystroke, so the password and remember box fill as soon as
    // the typed name matches a stored account.
    connect(cbbUserID, &QComboBox::editTextChanged, this,
            [this](const QString& text) { LoadAccountSettings(text.trimmed()); });
    connect(cbbUserID, &QComboBox::currentIndexChanged, this,
            [this] { LoadAccountSettings(cbbUserID->currentText().trimmed()); });

    // 1. The banner picture.
    QByteArray gif;
    QImage banner;
    // The picture is set only when both the resource load and the GIF decoding succeed; otherwise
    // the label stays empty.
    if (FQuenry.ResDll.LoadGif(gif, QStringLiteral("imageLoginBar"), QStringLiteral("GIF")) &&
        banner.loadFromData(gif, "GIF"))
        imgLoginbar->setPixmap(QPixmap::fromImage(banner));
    // 2. The password recovery link.
    const QString findPwd = FromGbk(ProtectedString(13));
    // The target is HTML-escaped so quotes or ampersands in it cannot break the href attribute;
    // linkActivated hands back the decoded href, which is converted to GBK bytes for OpenUrl.
    lbFindPwd->setText(QStringLiteral("<a href=\"%1\">密码找回</a>").arg(findPwd.toHtmlEscaped()));
    lbFindPwd->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
    connect(lbFindPwd, &QLabel::linkActivated, this, [](const QString& link) { OpenUrl(ToGbk(link)); });
    // 3. The network line.
    cbbServers->addItem(QStringLiteral("Solvane-电信登录"));
    cbbServers->addItem(QStringLiteral("Solvane-网通登录"));
    // Any nonzero value from ReadNetType selects the second line; 0 selects the first.
    cbbServers->setCurrentIndex(ReadNetType() != 0 ? 1 : 0);
    // 4. The web banner loads hidden.
    StartBanner();
    // 5. The accounts.
    LoadAccounts();
    // 6. No application title.
    QGuiApplication::setApplicationDisplayName(QString());

    // Centres the window on the primary screen's available area; with no screen the window keeps
    // its position.
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

TfrmLogin::~TfrmLogin()
{
    delete FSettings;
}

void TfrmLogin::StartBanner()
{
    // The web view is created 1x1 and hidden, so the page loads unseen; it replaces the picture
    // banner only once wbLoginBarLoadFinished confirms the page.
    wbLoginBar = new QWebEngineView(this);
    wbLoginBar->setObjectName(QStringLiteral("wbLoginBar"));
    wbLoginBar->setContextMenuPolicy(Qt::NoContextMenu);
    auto* page = new TServicePage(FQuenry.WebProfile(), wbLoginBar);
    page->SetFollowLinks(false);
    wbLoginBar->setPage(page);
    wbLoginBar->setGeometry(0, 0, 1, 1);
    wbLoginBar->setVisible(false);
    connect(page, &QWebEnginePage::loadFinished, this, &TfrmLogin::wbLoginBarLoadFinished);
    page->Open(QUrl(FromGbk(ProtectedString(8))));
}

void TfrmLogin::wbLoginBarLoadFinished(bool ok)
{
    if (!ok) return;
    // The script yields true when an element with the id or name "successed" exists;
    // ApplicationWorld keeps it apart from the page's own scripts. The answer arrives later in the
    // callback, and on false the picture banner stays.
    wbLoginBar->page()->runJavaScript(
        QStringLiteral("!!(document.getElementById('successed') || document.getElementsByName('successed')[0])"),
        QWebEngineScript::ApplicationWorld, [this](const QVariant& found) {
            if (!found.toBool()) return;
            // The web view takes over the picture's exact place before the picture is hidden.
            wbLoginBar->setGeometry(imgLoginbar->geometry());
            imgLoginbar->hide();
            wbLoginBar->setVisible(true);
        });
}

void TfrmLogin::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Every showing re-enables the inputs, so a window hidden while busy is usable again.
    SetBusy(false);
}

void TfrmLogin::LoadAccounts()
{
    // Signals are blocked while clearing and filling, so the box's change signals do not load
    // settings for each passing entry; settings are loaded once, at the end, for the final
    // selection.
    cbbUserID->blockSignals(true);
    cbbUserID->clear();
    cbbUserID->setEditText(QString());
    cbbUserID->blockSignals(false);
    // The password and both boxes are reset first, because LoadAccountSettings leaves them alone
    // when the account has no stored settings.
    edtPassword->clear();
    ckNotepwd->setChecked(false);
    ckAutoLogin->setChecked(false);
    EnsureUsersFolder();
    const QStringList accounts = FSettings->ListAccounts();
    const QString last = ReadLastAccount();
    cbbUserID->blockSignals(true);
    cbbUserID->addItems(accounts);
    if (!accounts.isEmpty()) {
        // The last account is chosen when it is in the list, else the first: with accounts
        // {"ann","bob"}, a last of "bob" gives index 1 and "zed" gives 0.
        const int lastIndex = accounts.indexOf(last);
        cbbUserID->setCurrentIndex(lastIndex >= 0 ? lastIndex : 0);
    }
    cbbUserID->blockSignals(false);
    LoadAccountSettings(cbbUserID->currentText().trimmed());
}

void TfrmLogin::LoadAccountSettings(const QString& account)
{
    const TLoginSettings::TAccount settings = FSettings->LoadAccount(account);
    // An unknown account leaves the password and remember box as they are.
    if (!settings.Found) return;
    ckNotepwd->setChecked(settings.Remember);
    edtPassword->setText(settings.Password);
    // The account's fonts go into the shared context as soon as the account is picked, before any
    // sign-in.
    FQuenry.UserFonts = settings.Fonts;
}

void TfrmLogin::SetBusy(bool busy)
{
    // Covers only the boxes and the login button, used while a sign-in runs; SetInputsEnabled also
    // covers the link, the remember box and the registration buttons.
    cbbUserID->setEnabled(!busy);
    edtPassword->setEnabled(!busy);
    btnLogin->setEnabled(!busy);
}

void TfrmLogin::SetInputsEnabled(bool enabled)
{
    for (QWidget* w : {static_cast<QWidget*>(cbbUserID), static_cast<QWidget*>(edtPassword),
                       static_cast<QWidget*>(lbFindPwd), static_cast<QWidget*>(ckNotepwd),
                       static_cast<QWidget*>(btnVisitorLogin), static_cast<QWidget*>(btnLogin),
                       static_cast<QWidget*>(btnRegist)})
        w->setEnabled(enabled);
}

QString TfrmLogin::AccountText() const
{
    return cbbUserID->currentText();
}

QString TfrmLogin::PasswordText() const
{
    return edtPassword->text();
}

std::string TfrmLogin::PasswordDigest() const
{
    // The password is converted to GBK bytes before hashing, so the digest is that of the GBK
    // text.
    return QCryptographicHash::hash(QByteArray::fromStdString(ToGbk(edtPassword->text())), QCryptographicHash::Md5)
        .toHex()
        .toStdString();
}

void TfrmLogin::ShowLoginError(const QString& text)
{
    FQuenry.Dialogs().MessageBox(this, text, LoginErrorCaption, TBoxIcon::Error);
}

void TfrmLogin::ClearRememberedPassword()
{
    edtPassword->clear();
    ckNotepwd->setChecked(false);
}

bool TfrmLogin::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Returning true swallows the key; each handler decides per key.
        if (watched == cbbUserID->lineEdit()) return AccountKeyPress(key);
        if (watched == edtPassword) return PasswordKeyPress(key);
        // Any key with text on the focused login button clicks it; keys without text, such as Tab
        // or arrows, pass so focus moves normally.
        if (watched == btnLogin && !key->text().isEmpty()) {
            btnLogin->click();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

bool TfrmLogin::AccountKeyPress(QKeyEvent* key)
{
    const bool enter = IsEnter(key);
    const bool backspace = key->key() == Qt::Key_Backspace;
    const QString text = key->text();
    // Enter and Backspace skip the character check; printable text holding any refused character
    // is swallowed, so typing "@" never reaches the box.
    if (!enter && !backspace) {
        // Keys without a character (arrows, Delete, ...) pass as they are.
        if (text.isEmpty() || !text.at(0).isPrint()) return false;
        for (QChar c : text)
            if (!IsAccountCharacter(c)) return true;
    }
    if (enter) {
        if (cbbUserID->currentText().isEmpty())
            ShowLoginError(AskAccountText);
        else if (edtPassword->text().isEmpty())
            btnLoginClick();
        else
            edtPassword->setFocus();
    }
    // The filter runs before the box changes, so the password is cleared first and editTextChanged
    // then refills it only if the edited name matches a stored account.
    ClearRememberedPassword();
    // Only Enter is swallowed.
    return enter;  // the character keys go on into the box
}

bool TfrmLogin::PasswordKeyPress(QKeyEvent* key)
{
    // Enter is always swallowed, whichever branch runs.
    if (!IsEnter(key)) return false;
    if (cbbUserID->currentText().isEmpty())
        ShowLoginError(AskAccountText);
    else if (edtPassword->text().isEmpty())
        ShowLoginError(AskPasswordText);
    else
        btnLoginClick();
    return true;
}

void TfrmLogin::btnLoginClick()
{
    // The untrimmed text is checked, so a name of only spaces passes here.
    if (cbbUserID->currentText().isEmpty() || edtPassword->text().isEmpty()) {
        FQuenry.Dialogs().MessageBox(this, QStringLiteral("帐号和密码不能为空！"), QStringLiteral("登录错误"),
                                     TBoxIcon::Error);
        edtPassword->setFocus();
        return;
    }
    // The inputs stay disabled until LoginFailed, a failed account lock in LoginResult, or the
    // next showEvent enables them again.
    SetBusy(true);
    FHost.StartLogin(cbbUserID->currentText(), edtPassword->text());
}

bool TfrmLogin::LoginResult(int result)
{
    // Result 1 closes the dialog with code 2 and returns false; any other result is handled as an
    // accepted sign-in.
    if (result == 1) {
        done(2);
        return false;
    }
    const QString account = cbbUserID->currentText();
    // When the lock is refused, the member is told, the inputs are enabled again and the dialog
    // stays open.
    if (!FHost.LockAccount(account)) {
        FHost.UnlockAccount();
        FQuenry.Dialogs().MessageBox(this, QStringLiteral("该用户号已经在本机上登录了！"), QStringLiteral("提示"),
                                     TBoxIcon::Error);
        SetBusy(false);
        return false;
    }
    // done only hides the dialog and sets its result, so the account and settings below are still
    // read from the live widgets.
    done(1);
    FQuenry.CurrentAccount = account;
    SaveLoginSettings();
    return true;
}

void TfrmLogin::LoginFailed(const QString& text)
{
    // Kind 3 marks a failed sign-in, so a later save no longer passes it as a visitor login (kind
    // 2).
    FLoginKind = 3;
    FQuenry.Dialogs().MessageBox(this, text, QStringLiteral("登录失败"), TBoxIcon::Error);
    edtPassword->clear();
    SetBusy(false);
    edtPassword->setFocus();
}

void TfrmLogin::SaveLoginSettings()
{
    const QString config = FSettings->Save(cbbUserID->currentText().trimmed(), FLoginKind == 2,
                                           ckNotepwd->isChecked(), edtPassword->text());
    // An empty path means there is nothing to load; otherwise the mask settings are reloaded from
    // the returned file.
    if (config.isEmpty()) return;
    FQuenry.MaskOffSet.SetConfigFile(config);
    FQuenry.MaskOffSet.Load();
}

void TfrmLogin::OpenRegistration(uint8_t kind)
{
    // The kind is stored before the window opens, so LoginKind and SaveLoginSettings know whether
    // this sign-in began as a visitor.
    FLoginKind = kind;
    auto* regist = new TfrmWbRegist(FQuenry, this);
    regist->SetKind(kind);
    regist->SetPromotionId(ReadPromotionId());
    regist->SetOnDone([this](const QString& account, const QString& password) { RegistrationDone(account, password); });
    // For a visitor, the inputs are disabled while registration runs hidden, and RegistrationDone
    // enables them again; other kinds run the window modally.
    if (kind == 2) {
        SetInputsEnabled(false);
        regist->StartHidden();
    } else {
        FQuenry.Dialogs().ExecModal(regist);
    }
}

void TfrmLogin::btnRegistClick()
{
    OpenRegistration(0);
}

void TfrmLogin::btnVisitorLoginClick()
{
    OpenRegistration(2);
    // The remember box is set after the registration window opens, so the later save receives it
    // checked.
    ckNotepwd->setChecked(true);
}

void TfrmLogin::RegistrationDone(const QString& account, const QString& password)
{
    SetInputsEnabled(true);
    // The inputs come back even when registration returned nothing; an empty account or password
    // ends here without a sign-in.
    if (account.isEmpty() || password.isEmpty()) return;
    // The account is set before the password, because its editTextChanged loads stored settings,
    // which could otherwise overwrite the new password.
    cbbUserID->setEditText(account);
    edtPassword->setText(password);
    btnLoginClick();
}

bool TfrmLogin::ShowUpdateWindow()
{
    // The download window is created once, parented to the dialog, and reused on every later call.
    if (!FDownload) FDownload = new TfrmDownload(FQuenry, this);
    return FQuenry.Dialogs().ExecModal(FDownload) == QDialog::Accepted;
}
