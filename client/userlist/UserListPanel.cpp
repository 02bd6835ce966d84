/*
 * Hosts the room's user list: three filter tabs, the list view and a search box. FUsers owns every
 * user by id, FUserList keeps them in arrival order, and the model only points into them. Each
 * change to a user first looks up the current row, then updates attributes, counters and cached
 * search texts. It then lets Rebuild, Insert, RemoveRow or RowChanged bring the view in line. Tabs
 * refill the model through the filter and search text refills it from FCollection, while caption
 * counts are written later, batched, by WriteCaptions.
 */
#include "client/userlist/UserListPanel.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTabBar>
#include <QTimer>
#include <QToolTip>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>

#include "client/gui/PictureList.h"
#include "client/userlist/UserListDelegate.h"
#include "client/userlist/UserListModel.h"
#include "shared/APIUtils.h"
#include "shared/GbkText.h"
#include "client/gui/DesktopUtils.h"

namespace {

constexpr int TabWidth = 70;
constexpr int SearchPanelHeight = 26;
constexpr int SearchEditWidth = 180;
constexpr int AnimationInterval = 250;
constexpr int ScrollSmallStep = 10;
constexpr int ScrollLargeStep = 50;

class TTabBar final : public QTabBar {
public:
    using QTabBar::QTabBar;

protected:
    QSize tabSizeHint(int index) const override { return {TabWidth, QTabBar::tabSizeHint(index).height()}; }
};

// The list view: reports a press of the left button alone and left double
// clicks on an item, keeps the scroll steps of the list.
class TUserListView final : public QListView {
public:
    using QListView::QListView;
    std::function<void(int row)> OnLeftPress;
    std::function<void(int row)> OnDoubleClick;

protected:
    void mousePressEvent(QMouseEvent* event) override
    {
        // The base class runs first, so the selection already follows the press when OnLeftPress
        // fires.
        QListView::mousePressEvent(event);
        const Qt::KeyboardModifiers keys = Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier;
        // Only a left press with no other button held and no Shift, Ctrl or Alt is reported.
        if (event->button() != Qt::LeftButton || event->buttons() != Qt::LeftButton || (event->modifiers() & keys))
            return;
        const QModelIndex index = indexAt(event->position().toPoint());
        if (index.isValid() && OnLeftPress) OnLeftPress(index.row());
    }
    void mouseDoubleClickEvent(QMouseEvent* event) override
    {
        QListView::mouseDoubleClickEvent(event);
        if (event->button() != Qt::LeftButton) return;
        const QModelIndex index = indexAt(event->position().toPoint());
        if (index.isValid() && OnDoubleClick) OnDoubleClick(index.row());
    }
    void updateGeometries() override
    {
        // The base class recomputes the scroll bars here, so the steps are set again after it
        // every time.
        QListView::updateGeometries();
        verticalScrollBar()->setSingleStep(ScrollSmallStep);
        verticalScrollBar()->setPageStep(ScrollLargeStep);
        // The rows never scroll sideways: beside the vertical bar the id column, last
        // and wider than any id, gives up the few pixels the panel lacks.
        horizontalScrollBar()->setRange(0, 0);
    }
};

QFont ListFont()
{
    QFont font;
    font.setFamilies({QStringLiteral("宋体"), QStringLiteral("SimSun"), QStringLiteral("NSimSun"),
                      QStringLiteral("Noto Sans CJK SC"), QStringLiteral("WenQuanYi Micro Hei")});
    font.setPointSize(9);
    return font;
}

} // namespace

TUserListPanel::TUserListPanel(QWidget* parent) : QWidget(parent)
{
    // The model comes first because the delegate keeps a reference to it.
    FModel = new TUserListModel(this);
    FDelegate = new TUserListDelegate(*FModel, this);

    FTabs = new TTabBar(this);
    FTabs->setExpanding(false);
    FTabs->setDrawBase(true);
    FTabs->setObjectName(QStringLiteral("UserListTabs"));  // the skin keeps its captions narrow
    // The three empty tabs are in filter order; WriteCaptions, at the end of the constructor,
    // gives them their counts.
    for (int i = 0; i < 3; ++i) FTabs->addTab(QString());

    auto* view = new TUserListView(this);
    view->setModel(FModel);
    view->setItemDelegate(FDelegate);
    view->setUniformItemSizes(true);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    view->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Mouse tracking makes the viewport send moves without a button held, and the event filter
    // turns these into hints.
    view->setMouseTracking(true);
    view->setContextMenuPolicy(Qt::CustomContextMenu);
    view->setFont(ListFont());
    view->setFrameShape(QFrame::NoFrame);
    view->OnLeftPress = [this](int row) { ViewPressed(row); };
    view->OnDoubleClick = [this](int row) { ViewDoubleClicked(row); };
    view->viewport()->installEventFilter(this);
    FView = view;

    auto* searchPanel = new QWidget(this);
    searchPanel->setFixedHeight(SearchPanelHeight);
    auto* searchLabel = new QLabel(QStringLiteral("查找用户"), searchPanel);
    FSearchEdit = new QLineEdit(searchPanel);
    FSearchEdit->setFixedWidth(SearchEditWidth);
    auto* searchLayout = new QHBoxLayout(searchPanel);
    searchLayout->setContentsMargins(4, 2, 2, 2);
    searchLayout->setSpacing(4);
    searchLayout->addWidget(searchLabel);
    searchLayout->addWidget(FSearchEdit);
    searchLayout->addStretch();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(FTabs);
    layout->addWidget(FView, 1);
    layout->addWidget(searchPanel);

    // The hint is a tool-tip window of its own, styled like a tool tip, and ShowHint moves and
    // shows it instead of QToolTip.
    FHint = new QLabel(this, Qt::ToolTip);
    FHint->setTextFormat(Qt::PlainText);  // names are the members' own text
    FHint->setPalette(QToolTip::palette());
    FHint->setFont(QToolTip::font());
    FHint->setMargin(2);
    FHint->setFrameStyle(QFrame::Box | QFrame::Plain);
    FHint->hide();

    FTimer = new QTimer(this);
    FTimer->setInterval(AnimationInterval);
    connect(FTimer, &QTimer::timeout, this, &TUserListPanel::Animate);
    FTimer->start();

    connect(FTabs, &QTabBar::currentChanged, this, &TUserListPanel::TabsCurrentChanged);
    connect(FSearchEdit, &QLineEdit::textEdited, this, &TUserListPanel::SearchEditTextEdited);
    connect(FView, &QWidget::customContextMenuRequested, this, &TUserListPanel::ViewContextMenu);

    WriteCaptions();
    resize(145, 220);
}

TUserListPanel::~TUserListPanel()
{
    // The timer is stopped and the model emptied before FUsers, a member, is destroyed. The model
    // is a child, deleted only later by QWidget, so without this it would still point at freed
    // users.
    FTimer->stop();
    FModel->Clear();
}

void TUserListPanel::SetImages(const IPictureList* icons, const IPictureList* seals, const IPictureList* badges)
{
    FDelegate->SetPictures(icons, seals, badges);
    FView->viewport()->update();
}

void TUserListPanel::SetPopupMenu(QMenu* menu) { FPopupMenu = menu; }

QMenu* TUserListPanel::PopupMenu() const { return FPopupMenu; }

TUserItem* TUserListPanel::Find(int32_t userId) const
{
    const auto it = FUsers.find(userId);
    return it == FUsers.end() ? nullptr : it->second.get();
}

const TUserItem* TUserListPanel::FindUser(int32_t userId) const { return Find(userId); }

static const TSearchItem& SearchItemOf(TUserItem& user)
{
    // The search texts are built on first use and kept until a change of name, role or mic resets
    // SearchCache.
    if (!user.SearchCache) user.SearchCache = TSearchItem::Of(user);
    return *user.SearchCache;
}

bool TUserListPanel::Admits(TUserItem& user)
{
    // A search overrides the tab: only the search texts decide, whatever FFilter holds.
    if (Searching()) return SearchItemOf(user).Matches(FSearchText);
    return UserListRules::Admits(FFilter, user.Role, user.MicType);
}

// sign is +1 when a user arrives and -1 when one leaves; each counter moves only for users its
// rule covers.
void TUserListPanel::Count(const TUserItem& user, int sign)
{
    if (UserListRules::IsCounted(user.UserId)) FUserCount += sign;
    if (UserListRules::IsManager(user.Role)) FManagerCount += sign;
    if (UserListRules::IsOnMic(user.MicType)) FMicCount += sign;
}

void TUserListPanel::UpdateCaptions()
{
    // A room arriving changes the counters thousands of times before the next
    // paint; the tab bar lays itself out again for every new text, so the
    // captions are rewritten once, when the event loop comes round.
    if (FCaptionsPending) return;
    // WriteCaptions clears the flag, so later changes schedule a new write.
    FCaptionsPending = true;
    QMetaObject::invokeMethod(this, &TUserListPanel::WriteCaptions, Qt::QueuedConnection);
}

void TUserListPanel::WriteCaptions()
{
    FCaptionsPending = false;
    const QString captions[] = {QStringLiteral("全部/%1").arg(FUserCount), QStringLiteral("管理/%1").arg(FManagerCount),
                                QStringLiteral("麦序/%1").arg(FMicCount)};
    // Only changed captions are set, so an unchanged count costs no relayout.
    for (int i = 0; i < 3; ++i)
        if (FTabs->tabText(i) != captions[i]) FTabs->setTabText(i, captions[i]);
}

void TUserListPanel::AddUser(int32_t userId, std::string_view name, int face, int role, int vipLevel, int weekStar,
                             int micType, bool camera, bool stealth, bool chatBanned, int32_t seal)
{
    // A user id that is already present is ignored, so the first arrival wins.
    if (FUsers.count(userId)) return;
    auto created = std::make_unique<TUserItem>();
    TUserItem* user = created.get();
    user->UserId = userId;
    user->SetName(name);
    user->IdText = QString::number(userId);
    user->Face = face;
    user->Role = role;
    user->VipLevel = vipLevel;
    user->WeekStar = weekStar;
    user->MicType = micType;
    user->Camera = camera;
    user->Stealth = stealth;
    user->ChatBanned = chatBanned;
    user->Seal = seal;
    // Precedence must be set before the model can insert the user, since the model places users by
    // precedence.
    user->UpdateRank();
    FUsers.emplace(userId, std::move(created));
    FUserList.push_back(user);
    Count(*user, +1);
    UpdateCaptions();
    // During a search, a newcomer joins the collection and is shown at once if its texts match,
    // without running the search again.
    if (Searching()) FCollection.Add(SearchItemOf(*user));
    if (Admits(*user)) FModel->Insert(user);
}

void TUserListPanel::RemoveUser(int32_t userId)
{
    TUserItem* user = Find(userId);
    if (!user) return;
    Count(*user, -1);
    UpdateCaptions();
    // The row leaves the model before the user is freed. FCollection keeps the user's item, and
    // RunSearch skips ids that Find no longer knows.
    if (const int row = FModel->RowOf(user); row >= 0) FModel->RemoveRow(row);
    FUserList.erase(std::find(FUserList.begin(), FUserList.end(), user));
    FUsers.erase(userId);
}

void TUserListPanel::ClearUsers()
{
    HideHint();
    // The model is emptied first, while the users it points at still exist.
    FModel->Clear();
    FCollection.Clear();
    FUserList.clear();
    FUsers.clear();
    FUserCount = FManagerCount = FMicCount = 0;
    UpdateCaptions();
}

void TUserListPanel::SelectUser(int32_t userId)
{
    // Find gives null for an unknown id and RowOf then gives -1, so unknown or hidden users are
    // left alone.
    const int row = FModel->RowOf(Find(userId));
    if (row < 0) return;
    const QModelIndex index = FModel->index(row);
    FView->setFocus();
    FView->setCurrentIndex(index);
    FView->scrollTo(index);
}

void TUserListPanel::LocateUser(int32_t userId)
{
    // The user's own id (FUserID) is never located or reported.
    if (userId == FUserID) return;
    const TUserItem* user = Find(userId);
    if (!user) return;
    SelectUser(userId);
    emit OnSelectUser(userId, user->DisplayName);
}

const TUserItem* TUserListPanel::SelectedUser() const
{
    const QModelIndexList selected = FView->selectionModel()->selectedIndexes();
    return selected.isEmpty() ? nullptr : FModel->Item(selected.first().row());
}

void TUserListPanel::Rebuild(TUserItem& user, int oldRow)
{
    // There are four cases. A shown user still admitted moves by precedence, and a shown user no
    // longer admitted leaves. A hidden user now admitted is inserted, and a hidden user still
    // excluded stays out.
    const bool admitted = Admits(user);
    if (oldRow >= 0) {
        if (admitted)
            FModel->Rebuild(oldRow);
        else
            FModel->RemoveRow(oldRow);
    } else if (admitted) {
        FModel->Insert(&user);
    }
}

void TUserListPanel::SetChatBanned(int32_t userId, bool banned)
{
    TUserItem* user = Find(userId);
    if (!user) return;
    // The row is looked up before any change, while the search in RowOf still sees the precedence
    // the user was shown with.
    const int row = FModel->RowOf(user);
    user->ChatBanned = banned;
    // This goes through Rebuild so the row's icons, which depend on the ban, are rebuilt.
    Rebuild(*user, row);
}

void TUserListPanel::SetSeal(int32_t userId, int32_t seal)
{
    TUserItem* user = Find(userId);
    if (!user) return;
    user->Seal = seal;
    // The delegate draws the seal straight from Seal, so a repaint is enough; RowChanged ignores
    // -1 for a hidden user.
    FModel->RowChanged(FModel->RowOf(user));
}

void TUserListPanel::SetSealNumber(int32_t userId, int32_t number)
{
    // Any negative number is stored as -1, and nothing is repainted.
    if (TUserItem* user = Find(userId)) user->SealNumber = number < 0 ? -1 : number;
}

void TUserListPanel::SetMicType(int32_t userId, int micType)
{
    TUserItem* user = Find(userId);
    if (!user) return;
    const bool wasOnMic = UserListRules::IsOnMic(user->MicType);
    const bool onMic = UserListRules::IsOnMic(micType);
    // The mic counter moves only when the user goes on or off the mics, not between mic kinds.
    if (wasOnMic != onMic) {
        FMicCount += onMic ? 1 : -1;
        UpdateCaptions();
    }
    const int row = FModel->RowOf(user);
    user->MicType = micType;
    user->SearchCache.reset();
    // Only the mic icon is replaced; precedence does not depend on the mic, so the row keeps its
    // place.
    user->Icons.Mic = UserListRules::MicIcon(user->Role, user->VipLevel, micType, user->Camera);
    // The mic tab follows users onto and off the mics.
    if (!Searching() && FFilter == UserListRules::FilterOnMic && (row >= 0) != onMic) {
        // On the mic tab, a user going on the mics while hidden is inserted, and one leaving while
        // shown is removed. Every other case only repaints the row.
        if (onMic)
            FModel->Insert(user);
        else
            FModel->RemoveRow(row);
        return;
    }
    FModel->RowChanged(row);
}

void TUserListPanel::SetRole(int32_t userId, int role)
{
    TUserItem* user = Find(userId);
    if (!user) return;
    const bool wasManager = UserListRules::IsManager(user->Role);
    const bool manager = UserListRules::IsManager(role);
    if (wasManager != manager) {
        FManagerCount += manager ? 1 : -1;
        UpdateCaptions();
    }
    // The row is looked up before UpdateRank changes the precedence that RowOf searches by.
    const int row = FModel->RowOf(user);
    user->Role = role;
    user->UpdateRank();
    user->SearchCache.reset();
    Rebuild(*user, row);
}

void TUserListPanel::RenameUser(int32_t userId, std::string_view name, int face)
{
    TUserItem* user = Find(userId);
    if (!user) return;
    // A rename keeps the precedence, but Rebuild still moves the user to the end of its group and
    // filters it again against a running search.
    const int row = FModel->RowOf(user);
    user->SetName(name);
    user->Face = face;
    user->SearchCache.reset();
    Rebuild(*user, row);
}

void TUserListPanel::RevertCastleRoles()
{
    std::vector<std::pair<int32_t, int>> castle;
    // Users with role 100 or 200 get the role VipLevel / 100 by integer division; for example, VIP
    // level 350 gives role 3. The pairs are collected before any SetRole runs.
    for (const TUserItem* user : FUserList)
        if (user->Role == 100 || user->Role == 200) castle.emplace_back(user->UserId, user->VipLevel / 100);
    for (const auto& [id, role] : castle) SetRole(id, role);
}

void TUserListPanel::SetActiveFilter(int filter)
{
    if (filter < 0 || filter > 2) return;
    if (FTabs->currentIndex() != filter)
        FTabs->setCurrentIndex(filter);  // TabsCurrentChanged refills
    else
        TabsCurrentChanged(filter);
}

std::vector<int32_t> TUserListPanel::UserList() const
{
    std::vector<int32_t> ids;
    ids.reserve(FUserList.size());
    for (const TUserItem* user : FUserList) ids.push_back(user->UserId);
    return ids;
}

std::vector<int32_t> TUserListPanel::ShownUsers() const
{
    std::vector<int32_t> ids;
    ids.reserve(FModel->Rows().size());
    for (const TUserItem* user : FModel->Rows()) ids.push_back(user->UserId);
    return ids;
}

bool TUserListPanel::IsShown(int32_t userId) const
{
    const TUserItem* user = Find(userId);
    return user && user->Shown;
}

void TUserListPanel::Refill()
{
    std::vector<TUserItem*> shown;
    shown.reserve(FUserList.size());
    // Arrival order becomes the show order, so users of equal precedence keep their arrival order.
    for (TUserItem* user : FUserList)
        if (Admits(*user)) shown.push_back(user);
    FModel->Reset(shown);
}

void TUserListPanel::FillCollection()
{
    FCollection.Clear();
    for (TUserItem* user : FUserList) FCollection.Add(SearchItemOf(*user));
}

void TUserListPanel::RunSearch()
{
    std::vector<TUserItem*> found;
    for (const int32_t id : FCollection.Search(FSearchText))
        if (TUserItem* user = Find(id)) found.push_back(user);
    FModel->Reset(found);
}

void TUserListPanel::TabsCurrentChanged(int index)
{
    FFilter = std::clamp(index, 0, 2);
    // A tab shows its users: the search ends.
    FSearchText.clear();
    // QLineEdit::clear does not emit textEdited, so this does not start SearchEditTextEdited.
    FSearchEdit->clear();
    Refill();
}

void TUserListPanel::SearchEditTextEdited(const QString& text)
{
    // This guards against re-entry while a search or its reset is under way.
    if (FSearching) return;
    FSearching = true;
    if (text.isEmpty()) {
        FSearchText.clear();
        FCollection.Clear();
        FFilter = UserListRules::FilterAll;
        {
            // The signals are blocked so that currentChanged does not run TabsCurrentChanged,
            // which would clear the edit and refill a second time.
            const QSignalBlocker block(FTabs);
            FTabs->setCurrentIndex(UserListRules::FilterAll);
        }
        Refill();
    } else {
        // Each edit refills the collection from all users, so cached texts reset by later changes
        // are rebuilt before the search.
        FSearchText = text.toLower();
        FillCollection();
        RunSearch();
    }
    FSearching = false;
}

void TUserListPanel::Animate()
{
    if (FModel->Rows().empty()) return;
    FModel->AdvanceAnimations();
    // The whole viewport is repainted, since the icons of any row may have moved on.
    FView->viewport()->update();
}

void TUserListPanel::ViewPressed(int row)
{
    const TUserItem* user = FModel->Item(row);
    if (user && user->UserId != FUserID) emit OnSelectUser(user->UserId, user->DisplayName);
}

void TUserListPanel::ViewDoubleClicked(int row)
{
    const TUserItem* user = FModel->Item(row);
    if (user && user->UserId != FUserID) emit OnSelectUserToGift(user->UserId, user->DisplayName);
}

void TUserListPanel::ViewContextMenu(const QPoint& pos)
{
    // This acts on the selected user, not on the row under pos, and with no selection there is no
    // menu.
    const TUserItem* user = SelectedUser();
    if (!user) return;
    const QPoint global = FView->viewport()->mapToGlobal(pos);
    // Listeners hear of the user before the menu pops up at the same global point.
    emit OnMemberMenu(user->UserId, global);
    if (FPopupMenu) FPopupMenu->popup(global);
}

QString TUserListPanel::HintAt(const QPoint& viewportPos) const
{
    const QModelIndex index = FView->indexAt(viewportPos);
    const TUserItem* user = FModel->Item(index.row());
    if (!index.isValid() || !user) return {};
    // The x is taken relative to the row's own left edge, as UserListColumns expects.
    const int column = UserListColumns::At(viewportPos.x() - FView->visualRect(index).left());
    const bool top = IsTopRank(user->Role, user->VipLevel);
    switch (column) {
    case UserListColumns::ItemIcon:
        // Top-rank users get no hint over the first two icons. For other users, the first icon's
        // hint is the title, as for the third.
        if (top) return {};
        [[fallthrough]];
    case UserListColumns::ThirdIcon: return FromGbk(UserTitle(user->Role, user->VipLevel, user->WeekStar));
    case UserListColumns::MicIcon:
        if (top) return {};
        if (user->MicType > 0) return FromGbk(MicTypeName(user->MicType));
        // A mic kind above 0 is named; otherwise the camera is hinted, if there is one.
        return user->Camera ? QStringLiteral("摄像头") : QString();
    case UserListColumns::Name:
    // The name and id columns show, for example, 张三 on one line and (1234) on the next.
    case UserListColumns::Id: return user->DisplayName + QStringLiteral("\n(") + user->IdText + QLatin1Char(')');
    default: return {};
    }
}

void TUserListPanel::ShowHint(const QPoint& viewportPos, const QPoint& globalPos)
{
    const QString text = HintAt(viewportPos);
    if (text.isEmpty()) {
        HideHint();
        return;
    }
    // The label is resized only when its text changes, so moving within one cell only moves it.
    if (FHint->text() != text) {
        FHint->setText(text);
        FHint->adjustSize();
    }
    // The hint is placed below the pointer by the cursor-height margin.
    FHint->move(globalPos + QPoint(0, CursorHeightMargin()));
    FHint->show();
}

void TUserListPanel::HideHint() { FHint->hide(); }

bool TUserListPanel::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == FView->viewport()) {
        switch (event->type()) {
        case QEvent::MouseMove: {
            const auto* move = static_cast<QMouseEvent*>(event);
            ShowHint(move->position().toPoint(), move->globalPosition().toPoint());
            break;
        }
        case QEvent::Leave:
        // Leaving or hiding the viewport hides the hint, since the hint is a separate window.
        case QEvent::Hide: HideHint(); break;
        default: break;
        }
    }
    return QWidget::eventFilter(watched, event);
}
