/*
 * Runs the hall window. It builds the member bar, the category list, the search box and the
 * embedded hall page. Sign-in goes through a TLoginExchange whose signals drive the login window
 * and ApplyLoginReply. Room links clicked in the page open rooms made by FRoomFactory; each is
 * tracked in FRooms until it closes or is destroyed, and is given the ordered room servers, the
 * password digest and the hidden-entry choice. While a room is created, the hall is disabled
 * behind a TfrmLoginHint whose hiding enables it again. Closing asks through TfrmExitMsg once
 * signed in, then closes every room.
 */
#include "client/hall/HallForm.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QProcess>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QUrl>
#include <QVBoxLayout>
#include <QWebEngineView>

#include <exception>

#include "client/bank/PersonBankForm.h"
#include "client/gui/Dialogs.h"
#include "client/gifts/GiftStatistic.h"
#include "client/gifts/MyGiftForm.h"
#include "client/context/GiftLoader.h"
#include "client/hall/HallDialogs.h"
#include "client/hall/LoginExchange.h"
#include "client/hall/LoginForm.h"
#include "client/hall/NavigateManager.h"
#include "client/hall/NetChooseForm.h"
#include "client/context/Quenry.h"
#include "client/context/WebPages.h"
#include "shared/APIUtils.h"
#include "shared/ConstUtils.h"
#include "shared/GbkText.h"
#include "client/gui/DesktopUtils.h"

namespace {

// Shown in grey while the box is empty and unfocused, and compared with the box text to tell the
// hint from a real entry.
const QString SearchHintText = QStringLiteral("房间号 / 名称");
// The developer entry has a single room server and keeps the room window's own pace.
constexpr int DeveloperReconnectInterval = 15000;

// Fills the "%s" and "%d" of an address format in order.
QString FormatAddress(const std::string& format, const QStringList& args)
{
    // The format is GBK text. Example: "r=%s&id=%d&p=%%" with {"ab", "42"} gives "r=ab&id=42&p=%".
    // Placeholders beyond the arguments become empty, surplus arguments are dropped, and any other
    // "%x" or a trailing "%" is copied as it stands.
    QString text = FromGbk(format);
    QString out;
    int next = 0;
    for (int i = 0; i < text.size(); ++i) {
        if (text[i] == QLatin1Char('%') && i + 1 < text.size()) {
            const QChar c = text[i + 1];
            if (c == QLatin1Char('%')) {
                out += QLatin1Char('%');
                ++i;
                continue;
            }
            // Both kinds take the next argument as plain text; no number formatting is done.
            if (c == QLatin1Char('s') || c == QLatin1Char('d')) {
                out += next < args.size() ? args[next] : QString();
                ++next;
                ++i;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

// A category: its picture, the title and below it the online count.
class TNavigateDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Every row is 49 pixels high: the 41-pixel icon plus 4 pixels above and below.
    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override { return {220, 49}; }
    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // Pen and font changes stay inside this row.
        p->save();
        const QRect r = option.rect;
        const bool selected = option.state & QStyle::State_Selected;
        const bool hover = option.state & QStyle::State_MouseOver;
        // Selection takes precedence over hover. Hover shows only because the list has mouse
        // tracking turned on.
        p->fillRect(r, selected ? QColor(0xD6, 0xE8, 0xFA) : hover ? QColor(0xEE, 0xF5, 0xFD) : QColor(Qt::white));
        p->setPen(QColor(0xE3, 0xEA, 0xF3));
        p->drawLine(r.bottomLeft(), r.bottomRight());
        const QIcon icon = index.data(Qt::DecorationRole).value<QIcon>();
        if (!icon.isNull()) icon.paint(p, QRect(r.left() + 4, r.top() + 4, 42, 41));
        QFont title = option.font;
        title.setBold(true);
        p->setFont(title);
        p->setPen(QColor(0x1F, 0x3A, 0x5F));
        const QString description = index.data(Qt::UserRole).toString();
        // Text starts to the right of the icon column (4 + 42 + 8 = 54 pixels) and keeps 4 pixels
        // clear of the right edge.
        const QRect text(r.left() + 54, r.top(), r.width() - 58, r.height());
        // With no description in UserRole, the title is centred vertically. Otherwise the title
        // sits at the bottom of the upper half and the description at the top of the lower half,
        // about 2 pixels apart.
        if (description.isEmpty()) {
            p->drawText(text, Qt::AlignVCenter | Qt::AlignLeft, index.data(Qt::DisplayRole).toString());
        } else {
            p->drawText(text.adjusted(0, 6, 0, -r.height() / 2), Qt::AlignBottom | Qt::AlignLeft,
                        index.data(Qt::DisplayRole).toString());
            p->setFont(option.font);
            p->setPen(QColor(0x6B, 0x7A, 0x8C));
            p->drawText(text.adjusted(0, r.height() / 2 + 2, 0, 0), Qt::AlignTop | Qt::AlignLeft, description);
        }
        p->restore();
    }
};

QPushButton* TopButton(const QString& name, const QString& text, QWidget* parent)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    // The "topBar" property lets the style sheet reach every top-bar button with one selector.
    b->setProperty("topBar", true);
    b->setCursor(Qt::PointingHandCursor);
    b->setFixedSize(60, 56);
    b->setAutoDefault(false);
    return b;
}

}  // namespace

TfrmHall::TfrmHall(TgQuenry& quenry, QString transportFolder, QString lockFolder)
    : FQuenry(quenry),
      FExchange(new TLoginExchange(std::move(transportFolder), this)),
      FAccountLock(std::move(lockFolder))
{
    setObjectName(QStringLiteral("frmHall"));
    setWindowTitle(QStringLiteral("大厅"));
    setStyleSheet(quenry.skinData1);
    BuildWindow();
    resize(997, 632);

    // Login failures go to the login window only while one is attached.
    connect(FExchange, &TLoginExchange::LoginFailed, this, [this](const QString& text) {
        if (FLogin) FLogin->LoginFailed(text);
    });
    connect(FExchange, &TLoginExchange::UpdateRequired, this, &TfrmHall::UpdateRequired);
    connect(FExchange, &TLoginExchange::LoginAccepted, this, &TfrmHall::LoginAccepted);
    // The login connection is needed again only for the next sign-in, which
    // connects afresh; until then the hall says that it is down.
    connect(FExchange, &TLoginExchange::ConnectionLost, this, [this] { lbConnection->show(); });
    connect(FExchange, &TLoginExchange::LoginAccepted, this, [this] { lbConnection->hide(); });

    // A server list that cannot be read is reported, but the hall is still built.
    if (!FExchange->ReadServerList())
        FQuenry.Dialogs().MessageBox(this, QStringLiteral("安装文件被损坏，请重新下载安装！"), QStringLiteral("错误"),
                                     TBoxIcon::Error);
    // The developer room fields appear only when a debug room is configured, and its room id is
    // pre-filled.
    FDebugRoom = ReadDebugRoom();
    edtRoomID->setVisible(FDebugRoom.Present);
    btnInRoom->setVisible(FDebugRoom.Present);
    if (FDebugRoom.Present) edtRoomID->setText(FromGbk(FDebugRoom.RoomId));
    FNavigate = new TNavigateManager(lstNavigate, lbCount, FQuenry.imgLstNavigation, FromGbk(ProtectedString(10)),
                                     this);
    if (!FExchange->LoadTransport()) WriteLog("Hall: the transport library could not be loaded");
    // Both gift catalogues are read on a background thread. The quenry is given a way to block
    // until that thread has finished, so readers of the catalogues can wait for it.
    FGiftLoader = new TGiftLoaderThread;
    FGiftLoader->AddCatalogue(QStringLiteral("GiftItem/gift.xml"), FQuenry.GiftCatalogueReader);
    FGiftLoader->AddCatalogue(QStringLiteral("GiftItem/WorldGift.xml"), FQuenry.WorldGiftCatalogueReader);
    FGiftLoader->start();
    FQuenry.SetGiftCatalogueWait([loader = FGiftLoader] { loader->wait(); });
    FQuenry.EmotionPicker();
    move(0, 0);
}

TfrmHall::~TfrmHall()
{
    // The wait callback captures the loader, so it is removed before the loader is deleted.
    FQuenry.SetGiftCatalogueWait(nullptr);
    delete FGiftLoader;
    delete FNavigate;
    FNavigate = nullptr;
    FExchange->UnloadTransport();
    FAccountLock.Unlock();
}

void TfrmHall::BuildWindow()
{
    auto* central = new QWidget(this);
    central->setObjectName(QStringLiteral("hallCentral"));
    auto* root = new QVBoxLayout(central);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);

    // Top bar.
    auto* top = new QWidget(central);
    top->setObjectName(QStringLiteral("hallTopBar"));
    top->setFixedHeight(85);
    auto* topLayout = new QHBoxLayout(top);
    topLayout->setContentsMargins(16, 8, 16, 8);
    imgHead = new QLabel(top);
    imgHead->setObjectName(QStringLiteral("imgHead"));
    imgHead->setFixedSize(48, 48);
    imgHead->setAlignment(Qt::AlignCenter);
    topLayout->addWidget(imgHead);
    auto* member = new QGridLayout;
    member->setHorizontalSpacing(6);
    member->setVerticalSpacing(2);
    auto caption = [top](const QString& text) {
        auto* l = new QLabel(text, top);
        l->setProperty("caption", true);
        return l;
    };
    lbName = new QLabel(top);
    lbName->setObjectName(QStringLiteral("lbName"));
    lbGoldScore = new QLabel(top);
    lbGoldScore->setObjectName(QStringLiteral("lbGoldScore"));
    lbGiftScore = new QLabel(top);
    lbGiftScore->setObjectName(QStringLiteral("lbGiftScore"));
    lbLevel = new QLabel(top);
    lbLevel->setObjectName(QStringLiteral("lbLevel"));
    member->addWidget(caption(QStringLiteral("欢迎您：")), 0, 0);
    member->addWidget(lbName, 0, 1);
    member->addWidget(caption(QStringLiteral("等  级：")), 0, 2);
    member->addWidget(lbLevel, 0, 3);
    member->addWidget(caption(QStringLiteral("金  币：")), 1, 0);
    member->addWidget(lbGoldScore, 1, 1);
    member->addWidget(caption(QStringLiteral("积  分：")), 1, 2);
    member->addWidget(lbGiftScore, 1, 3);
    member->setColumnMinimumWidth(1, 160);
    member->setColumnMinimumWidth(3, 140);
    // The name column is the widest at 160 pixels; the other value labels get 100.
    for (QLabel* l : {lbName, lbGoldScore, lbGiftScore, lbLevel}) l->setMinimumWidth(l == lbName ? 160 : 100);
    topLayout->addLayout(member);
    // Shown while the login connection is down.
    lbConnection = new QLabel(QStringLiteral("与服务器的连接已断开，需要时将自动重新连接"), top);
    lbConnection->setObjectName(QStringLiteral("lbConnection"));
    lbConnection->setStyleSheet(QStringLiteral("color: #D00000;"));
    lbConnection->hide();
    topLayout->addWidget(lbConnection);
    topLayout->addStretch();
    btnHomePage = TopButton(QStringLiteral("btnHomePage"), QStringLiteral("首页"), top);
    btnHT = TopButton(QStringLiteral("btnHT"), QStringLiteral("活动"), top);
    btnExchange = TopButton(QStringLiteral("btnExchange"), QStringLiteral("兑换"), top);
    btnAddGoldScore = TopButton(QStringLiteral("btnAddGoldScore"), QStringLiteral("充值"), top);
    btnHelp = TopButton(QStringLiteral("btnHelp"), QStringLiteral("帮助"), top);
    btnNetChoose = TopButton(QStringLiteral("btnNetChoose"), QStringLiteral("线路"), top);
    btnPersonBank = TopButton(QStringLiteral("btnPersonBank"), QStringLiteral("银行"), top);
    btnVIP = TopButton(QStringLiteral("btnVIP"), QStringLiteral("VIP"), top);
    for (QPushButton* b : {btnHomePage, btnHT, btnExchange, btnAddGoldScore, btnHelp, btnNetChoose, btnPersonBank, btnVIP})
        topLayout->addWidget(b);
    // Enabled only once a bank opener is set; SetBankOpener at the end of this method does that.
    btnPersonBank->setEnabled(false);
    root->addWidget(top);

    auto* body = new QHBoxLayout;
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(0);

    // Left column.
    auto* left = new QWidget(central);
    left->setObjectName(QStringLiteral("hallLeft"));
    left->setFixedWidth(241);
    auto* leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(8, 8, 8, 8);
    auto* heading = new QHBoxLayout;
    Label1 = new QLabel(QStringLiteral("大厅列表"), left);
    Label1->setObjectName(QStringLiteral("Label1"));
    heading->addWidget(Label1);
    heading->addStretch();
    heading->addWidget(new QLabel(QStringLiteral("当前在线："), left));
    lbCount = new QLabel(left);
    lbCount->setObjectName(QStringLiteral("lbCount"));
    heading->addWidget(lbCount);
    leftLayout->addLayout(heading);
    lstNavigate = new QListWidget(left);
    lstNavigate->setObjectName(QStringLiteral("lstNavigate"));
    lstNavigate->setItemDelegate(new TNavigateDelegate(lstNavigate));
    lstNavigate->setIconSize(QSize(42, 41));
    // Needed for the delegate's hover shading: without tracking, no MouseOver state reaches it.
    lstNavigate->setMouseTracking(true);
    leftLayout->addWidget(lstNavigate, 1);
    auto* search = new QHBoxLayout;
    edtSearch = new QLineEdit(left);
    edtSearch->setObjectName(QStringLiteral("edtSearch"));
    btnSearch = new QPushButton(QStringLiteral("搜索"), left);
    btnSearch->setObjectName(QStringLiteral("btnSearch"));
    btnSearch->setAutoDefault(false);
    search->addWidget(edtSearch, 1);
    search->addWidget(btnSearch);
    leftLayout->addLayout(search);
    body->addWidget(left);

    // Centre.
    auto* centre = new QVBoxLayout;
    centre->setContentsMargins(0, 0, 0, 0);
    wbHall = new QWebEngineView(central);
    wbHall->setObjectName(QStringLiteral("wbHall"));
    FHallPage = new TServicePage(FQuenry.WebProfile(), wbHall);
    wbHall->setPage(FHallPage);
    wbHall->setContextMenuPolicy(Qt::NoContextMenu);
    centre->addWidget(wbHall, 1);
    auto* developer = new QHBoxLayout;
    edtRoomID = new QLineEdit(central);
    edtRoomID->setObjectName(QStringLiteral("edtRoomID"));
    edtRoomID->setMaximumWidth(120);
    btnInRoom = new QPushButton(QStringLiteral("进房间"), central);
    btnInRoom->setObjectName(QStringLiteral("btnInRoom"));
    developer->addWidget(edtRoomID);
    developer->addWidget(btnInRoom);
    developer->addStretch();
    centre->addLayout(developer);
    body->addLayout(centre, 1);
    root->addLayout(body, 1);
    setCentralWidget(central);

    connect(btnHomePage, &QPushButton::clicked, this, [] { OpenUrl(ProtectedString(0)); });
    connect(btnHT, &QPushButton::clicked, this, [] { OpenUrl(ProtectedString(2)); });
    connect(btnExchange, &QPushButton::clicked, this, [] { OpenUrl(ProtectedString(14)); });
    connect(btnAddGoldScore, &QPushButton::clicked, this, [] { OpenUrl(ProtectedString(4)); });
    connect(btnHelp, &QPushButton::clicked, this, [] { OpenUrl(ProtectedString(15)); });
    connect(btnNetChoose, &QPushButton::clicked, this, &TfrmHall::btnNetChooseClick);
    // The bank gets the member number, the first login server and the login port; with no servers,
    // the host is empty.
    connect(btnPersonBank, &QPushButton::clicked, this, [this] {
        if (!FBankOpener) return;
        const auto& servers = FExchange->ServerList();
        FBankOpener(FMemberNumber, servers.empty() ? QString() : QString::fromStdString(servers.front()),
                    FExchange->ServerPort());
    });
    connect(btnSearch, &QPushButton::clicked, this, &TfrmHall::btnSearchClick);
    connect(btnInRoom, &QPushButton::clicked, this, &TfrmHall::btnInRoomClick);
    connect(lstNavigate, &QListWidget::itemClicked, this, &TfrmHall::lstNavigateClick);
    // The filter gives the search box its grey hint and Enter-to-search; see eventFilter.
    edtSearch->installEventFilter(this);
    // A room password is kept only until the hall page navigates somewhere else.
    connect(FHallPage, &TServicePage::NavigationStarting, this, [this] { FRoomPassword.clear(); });
    // Handled after the browser's navigation callback has returned.
    connect(FHallPage, &TServicePage::RoomLink, this, &TfrmHall::RoomLinkClicked, Qt::QueuedConnection);
    // "银行": a new bank window over the hall each time; the coins it reports
    // carried are the hall's too.
    SetBankOpener([this](uint32_t userId, const QString& host, uint16_t port) {
        // Each click opens another bank window. The gold label follows the carried balance it
        // reports, and the second figure is ignored.
        TfrmPersonBank* bank = TfrmPersonBank::OpenBank(this, userId, host, port);
        connect(bank, &TfrmPersonBank::BalancesChanged, this,
                [this](int32_t carried, int32_t) { lbGoldScore->setText(QString::number(carried)); });
    });
}

void TfrmHall::SetBankOpener(std::function<void(uint32_t, const QString&, uint16_t)> opener)
{
    FBankOpener = std::move(opener);
    // An empty opener disables the button, so it can only be clicked while a handler exists.
    btnPersonBank->setEnabled(static_cast<bool>(FBankOpener));
}

// ---------------------------------------------------------------- login side

void TfrmHall::StartLogin(const QString& account, const QString& password)
{
    FExchange->StartLogin(account, password);
}

bool TfrmHall::LockAccount(const QString& account)
{
    // False when another process holds the same account. A lock this hall held for another account
    // is released first.
    return FAccountLock.Lock(account);
}

void TfrmHall::UnlockAccount()
{
    FAccountLock.Unlock();
}

void TfrmHall::LoginAccepted(const TLoginReplyFrame& reply)
{
    // The reply is applied only when a login window is attached and accepts result 0.
    if (FLogin && FLogin->LoginResult(0)) ApplyLoginReply(reply);
}

void TfrmHall::UpdateRequired()
{
    // Result 1 tells the login window that the sign-in ended in a required update.
    if (FLogin) FLogin->LoginResult(1);
    const int answer = FQuenry.Dialogs().MessageBox(
        FLogin, QStringLiteral("您的软件需要更新才能够正常登录，请选择“是”"), QStringLiteral("提示"),
        TBoxIcon::Information, TBoxButtons::YesNo);
    if (answer == BoxYes && FLogin) {
        FLogin->hide();
        FLogin->ShowUpdateWindow();
    }
    // The hall closes whether or not the member chose to update.
    close();
}

std::string TfrmHall::PasswordDigest() const
{
    // A digest changed during this sign-in wins over the login window's. With neither, the digest
    // is empty.
    if (!FChangedDigest.empty()) return FChangedDigest;
    return FLogin ? FLogin->PasswordDigest() : std::string();
}

void TfrmHall::PasswordDigestChanged(const std::string& digest)
{
    FChangedDigest = digest;
    // Open rooms are told at once, so their later requests use the new password.
    for (IRoomWindow* room : FRooms) room->SetPasswordDigest(digest);
}

QString TfrmHall::HallPageAddress() const
{
    // Member number first and digest second, in the order of the format's placeholders.
    return FormatAddress(ProtectedString(3),
                         {QString::number(FMemberNumber), QString::fromStdString(PasswordDigest())});
}

QString TfrmHall::SearchAddress(const QString& text) const
{
    // The search text is percent-encoded, so spaces, "&" or non-Latin characters cannot break the
    // address.
    return FormatAddress(ProtectedString(11), {QString::fromLatin1(QUrl::toPercentEncoding(text)),
                                               QString::number(FMemberNumber),
                                               QString::fromStdString(PasswordDigest())});
}

void TfrmHall::NavigateHall(const QString& address)
{
    FHallPage->Open(QUrl(address));
}

void TfrmHall::ApplyLoginReply(const TLoginReplyFrame& reply)
{
    // A new sign-in: the password typed in the login window is the one that counts.
    FChangedDigest.clear();
    // The member number and the cleared digest must be in place before HallPageAddress builds the
    // page address from them.
    FMemberNumber = reply.MemberNumber;
    FRole = reply.Role;
    FVipLevel = reply.VipLevel;
    NavigateHall(HallPageAddress());
    const QString nickname = FromGbk(reply.Nickname.View());
    // The caption carries the nickname; ShowHall later makes it the program's desktop name.
    setWindowTitle(QStringLiteral("大厅(%1)").arg(nickname));
    FSignedIn = true;
    // UserLine is stored before OrderRoomServers reads it to order the room servers for this line.
    FQuenry.UserLine = reply.Line;
    FRoomServers = OrderRoomServers(reply, FQuenry.UserLine);
    // Each member's config file lives in a folder named by their member number.
    FQuenry.UserConfigPath = UsersFolder() + QLatin1Char('/') + QString::number(FMemberNumber) +
                             QStringLiteral("/Config.dat");
    imgHead->setPixmap(FQuenry.FaceList.Pixmap(reply.Face));
    lbGoldScore->setText(QString::number(reply.Coins));
    lbGiftScore->setText(QString::number(reply.Points));
    lbName->setText(QStringLiteral("%1(%2)").arg(nickname).arg(FMemberNumber));
    lbLevel->setText(FromGbk(UserTitle(reply.Role, reply.VipLevel, reply.WeekStar)));
}

void TfrmHall::ShowHall()
{
    // The program's name on the desktop (task bar, window list) becomes the hall's caption.
    QGuiApplication::setApplicationDisplayName(windowTitle());
    showMaximized();
    FNavigate->Start();
    // The hint is made once, after the hall is shown. Its hide callback re-enables the hall that
    // OpenRoom disabled. Its time-out callback reports the failed connection before the watched
    // room is closed.
    if (!FHint) {
        FHint = new TfrmLoginHint(FQuenry, this);
        FHint->SetOnHidden([this] { setEnabled(true); });
        FHint->SetOnTimeOver([this] {
            FQuenry.Dialogs().MessageBox(this, QStringLiteral("与服务器连接失败！"), QStringLiteral("提示"),
                                         TBoxIcon::Error);
        });
    }
    ShowSearchHint();
}

void TfrmHall::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    // Whenever the signed-in hall is activated in a restored state, it is maximised again;
    // minimised and already maximised states are left alone.
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && FSignedIn && !isMaximized() &&
        !isMinimized())
        showMaximized();
}

// ---------------------------------------------------------------- search box

void TfrmHall::ShowSearchHint()
{
    edtSearch->setText(SearchHintText);
    edtSearch->setStyleSheet(QStringLiteral("color: #999999;"));
    // FSearchTag is 0 while the hint shows; it becomes 1 when the box gets focus.
    FSearchTag = 0;
}

bool TfrmHall::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == edtSearch) {
        switch (event->type()) {
        case QEvent::FocusIn:
            // Focus removes only the hint text; anything the member typed stays.
            if (edtSearch->text() == SearchHintText) edtSearch->clear();
            edtSearch->setStyleSheet(QStringLiteral("color: black;"));
            FSearchTag = 1;
            break;
        case QEvent::FocusOut:
            if (edtSearch->text().isEmpty()) ShowSearchHint();
            break;
        case QEvent::KeyPress: {
            const auto* key = static_cast<QKeyEvent*>(event);
            if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
                btnSearchClick();
                // Enter is consumed, so the line edit does not also handle it.
                return true;
            }
            break;
        }
        default: break;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void TfrmHall::btnSearchClick()
{
    // SearchHasText decides whether the box holds a real query; otherwise nothing happens.
    if (SearchHasText()) NavigateHall(SearchAddress(edtSearch->text()));
}

void TfrmHall::lstNavigateClick(QListWidgetItem* item)
{
    const TNavigateItem* category = FNavigate->ItemOf(item);
    // Items the navigation manager does not know are ignored.
    if (!category) return;
    NavigateHall(CategoryAddress(category->Url, FMemberNumber, PasswordDigest()));
}

void TfrmHall::btnNetChooseClick()
{
    // Made once and reused on later clicks.
    if (!FNetChoose) FNetChoose = new TfrmNetChoose(this);
    FQuenry.Dialogs().ExecModal(FNetChoose);
}

// ---------------------------------------------------------------- rooms

IRoomWindow* TfrmHall::FindRoom(int32_t roomId) const
{
    // Room ids are compared as signed 32-bit values, the type the parsed links carry.
    for (IRoomWindow* room : FRooms)
        if (static_cast<int32_t>(room->RoomId()) == roomId) return room;
    return nullptr;
}

bool TfrmHall::RoomLimitAllows() const
{
    // The limit depends on how many rooms are open now and on the member's VIP level and role.
    return ::RoomLimitAllows(OpenRoomCount(), FVipLevel, FRole);
}

void TfrmHall::RoomLinkClicked(const QString& address)
{
    TRoomLink link;
    // Links that cannot be parsed and negative room ids are ignored.
    if (!ParseRoomLink(address, link) || link.RoomId < 0) return;
    // A room that is already open is brought to the front instead of being entered twice.
    if (IRoomWindow* open = FindRoom(link.RoomId)) {
        QWidget* w = open->Window();
        if (w->isMinimized()) w->showNormal();
        w->raise();
        w->activateWindow();
        return;
    }
    if (!RoomLimitAllows()) {
        FQuenry.Dialogs().MessageBox(this,
                                     FRole == 1 ? QStringLiteral("不能进入更多的房间了！\n\r如需进入更多房间，请购买会员.")
                                                : QStringLiteral("不能进入更多的房间了！请提升您的用户等级."),
                                     QStringLiteral("提示"), TBoxIcon::Information);
        return;
    }
    // Every link starts with visible entry.
    FHiddenEntry = 0;
    const bool exempt = MayEnterHidden(FRole, FVipLevel);
    // When the link says nothing, only members allowed to enter hidden are asked, or entered
    // hidden at once after they ticked "do not ask again". A link that states its choice is
    // followed whatever the member's rights.
    if (!link.HiddenGiven) {
        if (exempt) {
            if (FHideNoPrompt) {
                FHiddenEntry = 1;
            } else {
                if (!FHideLogon) FHideLogon = new TfrmHideLogon(this);
                if (FQuenry.Dialogs().ExecModal(FHideLogon) == 1) {
                    FHiddenEntry = 1;
                    // The tick is remembered only together with a yes.
                    if (FHideLogon->ckNoPrompt->isChecked()) FHideNoPrompt = 1;
                }
            }
        }
    } else if (link.Hidden) {
        FHiddenEntry = 1;
    }
    QString password;
    // Members allowed to enter hidden skip the room password. For others, cancelling or an empty
    // entry abandons the link.
    if (link.HasPassword && !exempt) {
        if (!FQuenry.Dialogs().InputQuery(this, QStringLiteral("请输入房间密码"), QStringLiteral("密码"), password,
                                          true) ||
            password.isEmpty())
            return;
    }
    // Stored rather than passed, because OpenRoom reads FRoomPassword when it enters the room.
    FRoomPassword = password;
    OpenRoom(link.RoomId, link.Port);
}

void TfrmHall::Track(IRoomWindow* room)
{
    // A room leaves the list by two paths, its window's destruction and its closed callback.
    // Erasing a pointer that is not there does nothing, so whichever comes second is harmless.
    FRooms.push_back(room);
    connect(room->Window(), &QObject::destroyed, this,
            [this, room] { FRooms.erase(std::remove(FRooms.begin(), FRooms.end(), room), FRooms.end()); });
    room->SetOnClosed([this](IRoomWindow* closed) { RoomClosed(closed); });
}

void TfrmHall::OpenRoom(int32_t roomId, uint16_t port)
{
    // Repeats the open and limit checks, so this entry point never opens a room twice or past the
    // limit.
    if (FindRoom(roomId) || !RoomLimitAllows()) return;
    // The hall stays disabled until the hint hides (see ShowHall) or HideHint runs.
    setEnabled(false);
    if (FHint) FHint->show();
    // Lets the hint paint before room creation, which may be slow.
    QCoreApplication::processEvents();

    IRoomWindow* room = nullptr;
    try {
        // With no factory set there is no room, which is handled below like a missing component.
        if (FRoomFactory) room = FRoomFactory(this, FQuenry, *this);
    } catch (const std::exception& e) {
        WriteLog(e.what());
        room = nullptr;
    }
    if (!room) {
        FQuenry.Dialogs().MessageBox(this, QStringLiteral("重要组件丢失，创建房间失败，请重新安装软件！"),
                                     QStringLiteral("错误"), TBoxIcon::Error);
        // Nothing was created, so the hint goes and the hall is enabled again.
        HideHint();
        return;
    }
    // Starts the 15 s time-out: if the room is still open when it fires, the failure is reported
    // and the room is closed.
    if (FHint) FHint->Watch(room->Window());
    Track(room);
    for (const TRoomServer& server : FRoomServers) room->AddRoomServer(server.Ip, server.Line);
    // The reconnect wait grows with the server count: three servers give 24000 ms, and no servers
    // give 0.
    room->SetReconnectInterval(8000 * static_cast<int>(FRoomServers.size()));
    room->Enter(static_cast<uint32_t>(roomId), FMemberNumber, FHiddenEntry != 0, port, PasswordDigest(),
                ToGbk(FRoomPassword));
}

void TfrmHall::btnInRoomClick()
{
    // The developer entry skips the limit check, the hint and the disabling of the hall. It enters
    // through one resolved server with a fixed port.
    IRoomWindow* room = nullptr;
    try {
        if (FRoomFactory) room = FRoomFactory(this, FQuenry, *this);
    } catch (const std::exception& e) {
        WriteLog(e.what());
    }
    if (!room) return;
    Track(room);
    room->AddRoomServer(ResolveHost(FDebugRoom.Ip), FQuenry.UserLine);
    room->SetReconnectInterval(DeveloperReconnectInterval);
    // A room id that is not a number gives 0 from toUInt.
    room->Enter(edtRoomID->text().trimmed().toUInt(), FMemberNumber, FHiddenEntry != 0, 59460, PasswordDigest(),
                ToGbk(FRoomPassword));
}

void TfrmHall::RoomClosed(IRoomWindow* room)
{
    FRooms.erase(std::remove(FRooms.begin(), FRooms.end(), room), FRooms.end());
    // The statistics are read from the closing room, so this runs while that room still exists.
    ShowGiftSummary(room->GiftStatistics());
}

void TfrmHall::ShowGiftSummary(const TGiftStatistic* statistic)
{
    if (!statistic || statistic->Empty()) return;
    // The hall's own summary goes when it is closed.
    auto* summary = new TfrmMyGift(this);
    // The summary window deletes itself when closed; each closed room with gifts gets its own
    // window.
    summary->setAttribute(Qt::WA_DeleteOnClose);
    summary->ShowStatistic(*statistic);
    summary->show();
}

void TfrmHall::SetHintText(const QString& text)
{
    if (FHint) FHint->SetText(text);
}

void TfrmHall::HideHint()
{
    // Hiding the hint enables the hall through its hide callback. Otherwise the hall is enabled
    // here, so both paths leave it enabled.
    if (FHint && FHint->isVisible())
        FHint->hide();
    else
        setEnabled(true);
}

void TfrmHall::CloseAllRooms()
{
    // Works on a copy, because closing a room can remove it from FRooms through the callbacks set
    // in Track.
    const std::vector<IRoomWindow*> rooms = FRooms;
    for (IRoomWindow* room : rooms) room->Window()->close();
}

// ---------------------------------------------------------------- closing

void TfrmHall::closeEvent(QCloseEvent* event)
{
    // Before sign-in, or on a second pass once closing has begun, the window closes without
    // asking.
    if (FSignedIn && !FClosing) {
        if (!FExitMsg) FExitMsg = new TfrmExitMsg(FQuenry, this);
        const int answer = FQuenry.Dialogs().ExecModal(FExitMsg);
        // 1 exits and 6 switches account; the title bar's 0 and anything else keep the hall open.
        if (answer != 1 && answer != 6) {
            event->ignore();
            return;
        }
        // Switching account starts a fresh copy of the program, while this one goes on to close.
        if (answer == 6) QProcess::startDetached(QCoreApplication::applicationFilePath(), {});
    }
    // Set before the rooms are closed, so a close that reaches the hall again does not bring up
    // the exit box.
    FClosing = true;
    CloseAllRooms();
    event->accept();
}
