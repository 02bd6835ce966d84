/*
 * Builds the room window's chat area: public and private HTML views in a splitter, a two-row tool
 * bar, a font panel, and the typing edit with its send button. It also carries a typed line from
 * the edit to the engine. SendTypedLine runs the checks in a fixed order. SendOwnLine echoes the
 * line in the private view, and DeliverLine applies the room's rules before calling the policy's
 * Deliver. FTargets and the combo box FTargetBox hold the same entries at the same indexes, with
 * "Everyone" (id 0) at index 0; FTargetId and FTargetName hold the current choice, -1 meaning
 * none. Incoming fragments pass through ShowChatHtml, which filters words and drops the categories
 * the member masked off.
 */
#include "client/chat/ChatViewFrame.h"

#include "client/chat/ChatFrameTexts.h"
#include "client/chat/ChatSendPolicy.h"
#include "client/chat/ChatText.h"
#include "client/chat/HtmlChatEdit.h"
#include "client/chat/HtmlChatView.h"
#include "client/chat/MaskOffSet.h"
#include "client/chat/WordFilter.h"
#include "client/pickers/CatalogueMenus.h"
#include "protocol/ChatData.h"
#include "shared/APIUtils.h"
#include "shared/FormatInfo.h"
#include "shared/GbkText.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSplitter>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <limits>

namespace {

constexpr int TopHeight = 64;
constexpr int SplitterMinimum = 60;
constexpr int AlertMs = 1500;
// A member whose role is 0 or 1 may not speak until this long after entering; the test uses <=, so
// at exactly 9999 ms the line is still refused.
constexpr uint32_t GuestSilenceMs = 9999;
// A line closer than this to the last accepted one is refused; a gap of exactly 300 ms passes.
constexpr uint32_t MinLineGapMs = 300;
// A member of this role ignores the room's public and private chat switches in DeliverLine.
constexpr int SuperRole = 255;

const std::string& LineBreak()
{
    static const std::string br = "<BR>";
    return br;
}

// Works on GBK bytes cast to unsigned, so bytes of double-byte characters (above 0x7F) are never
// taken for blanks.
std::string_view TrimmedView(std::string_view text)
{
    while (!text.empty() && static_cast<unsigned char>(text.front()) <= ' ') text.remove_prefix(1);
    while (!text.empty() && static_cast<unsigned char>(text.back()) <= ' ') text.remove_suffix(1);
    return text;
}

bool IsBlank(std::string_view text)
{
    // An empty text counts as blank, so DeliverLine sends nothing for it.
    for (const char c : text)
        if (static_cast<unsigned char>(c) > ' ') return false;
    return true;
}

QToolButton* SpeedButton(const char* caption, const char* name, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setText(QString::fromUtf8(caption));
    button->setAutoRaise(true);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    return button;
}

}  // namespace

TframeChatView::TframeChatView(TSecureWebProfile& profile, TMaskOffSet& masks,
                               const std::vector<std::string>& wordFilter, QWidget* parent)
    : QWidget(parent),
      OnAlert([this] { QApplication::alert(window(), AlertMs); }),
      OnErrorBox([this](const QString& text, const QString& caption) {
          // The error box is parented to the window; the warning box below is parented to the
          // edit.
          QMessageBox::critical(window(), caption, text);
      }),
      OnWarningBox([this](const QString& text, const QString& caption) {
          QMessageBox::warning(FEdit, caption, text);
      }),
      FMasks(masks),
      FWordFilter(wordFilter),
      FTop(new QWidget(this)),
      FPublic(new THtmlChatView(profile, this)),
      FPrivate(new THtmlChatView(profile, this)),
      FFontPanel(new QWidget(this)),
      FFont(new TframeFont(FFontPanel)),
      FEdit(new THtmlChatEdit(profile, this))
{
    // This entry pairs with the first combo item added in BuildToolbar; a box index is used
    // directly as an index into FTargets, so both lists must grow and shrink together.
    FTargets.push_back({0, FrameText(TFrameText::Everyone)});
    FTargetName = FrameText(TFrameText::Everyone);

    FFontPanel->setObjectName(QStringLiteral("pnlFont"));
    FFont->setObjectName(QStringLiteral("frmFont"));
    FTop->setFixedHeight(TopHeight);
    auto* topLayout = new QVBoxLayout(FTop);
    topLayout->setContentsMargins(0, 0, 0, 0);

    auto* fontLayout = new QVBoxLayout(FFontPanel);
    fontLayout->setContentsMargins(0, 0, 0, 0);
    fontLayout->addWidget(FFont);
    // Hidden until the font button toggles it.
    FFontPanel->hide();

    auto* privatePane = new QWidget(this);
    auto* privateLayout = new QVBoxLayout(privatePane);
    privateLayout->setContentsMargins(0, 0, 0, 0);
    privateLayout->setSpacing(0);
    privateLayout->addWidget(FPrivate, 1);
    privateLayout->addWidget(FFontPanel);

    auto* splitter = new QSplitter(Qt::Vertical, this);
    splitter->setChildrenCollapsible(false);
    splitter->addWidget(FPublic);
    splitter->addWidget(privatePane);
    FPublic->setMinimumHeight(SplitterMinimum);
    privatePane->setMinimumHeight(SplitterMinimum);
    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(1, 2);
    // Whispers and lines to the member need more than the minimum from the start.
    splitter->setSizes({300, 200});

    // Default style of the edit until a font is loaded or chosen.
    FEdit->SetFontStyle(Utf8ToGbk("font:10pt 宋体; color:#000000"));
    FSendMsg = new QPushButton(QStringLiteral("发送"), this);
    FSendMsg->setObjectName(QStringLiteral("btnSendMsg"));
    FSendMsg->setMinimumHeight(48);
    FSendMsg->setContextMenuPolicy(Qt::CustomContextMenu);
    auto* bottom = new QHBoxLayout;
    bottom->setContentsMargins(0, 0, 0, 0);
    bottom->addWidget(FEdit, 1);
    bottom->addWidget(FSendMsg);
    FEdit->setFixedHeight(64);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(FTop);
    layout->addWidget(splitter, 1);
    layout->addWidget(BuildToolbar());
    layout->addLayout(bottom);

    // ConnectTools uses the buttons made by BuildToolbar above and the menus made here, so both
    // must exist before it runs.
    BuildMenus();
    ConnectTools();

    connect(FSelectFont, &QToolButton::clicked, this, [this] { FFontPanel->setVisible(FFontPanel->isHidden()); });
    connect(FClearScreen, &QToolButton::clicked, this, &TframeChatView::btnClearScreenClick);
    connect(FMaskOffSet, &QToolButton::clicked, this, &TframeChatView::btnMaskOffSetClick);
    connect(FScroll, &QCheckBox::toggled, this, [this](bool on) {
        FPublic->SetEnableScroll(on);
        FPrivate->SetEnableScroll(on);
    });
    connect(FTargetBox, &QComboBox::currentIndexChanged, this, &TframeChatView::cbbNickNameToChange);
    // The cursor position is stored on press and sent on click, so the emotion picker opens where
    // the press happened.
    connect(FSelectEmotion, &QToolButton::pressed, this, [this] { FEmotionPressPoint = QCursor::pos(); });
    connect(FSendMsg, &QPushButton::customContextMenuRequested, this,
            [this](const QPoint& at) { FShortCutMenu->popup(FSendMsg->mapToGlobal(at)); });
    FFont->OnChangeFont = [this](const std::string& text) { FontChanged(text); };

    FPrivate->Initialize();
}

void TframeChatView::ConnectTools()
{
    // Enter brings the typed line here unchecked: the frame's list holds every check.
    FEdit->OnEnterKey = [this](THtmlChatEdit*) { SendTypedLine(TSendTrigger::EnterKey); };
    connect(FSendMsg, &QPushButton::clicked, this, [this] { SendTypedLine(TSendTrigger::SendButton); });
    connect(FAutoReplyMenu, &QMenu::triggered, this, &TframeChatView::popAutoReplyClick);
    connect(FShortCutMenu, &QMenu::triggered, this, &TframeChatView::popShortCutReplyClick);
    connect(FColorWordMenu, &QMenu::triggered, this, &TframeChatView::popColorWordClick);
    connect(FVipEmotion, &QToolButton::clicked, this, [this] { FColorWordMenu->popup(QCursor::pos()); });
    FillAutoReplyMenu();
    FillQuickReplyMenu();

    connect(FAutoReply, &QPushButton::clicked, this, &TframeChatView::autoReplyClicked);
    connect(FSelectEmotion, &QToolButton::clicked, this, [this] { emit emotionClicked(FEmotionPressPoint); });
    connect(FLaba, &QToolButton::clicked, this, &TframeChatView::loudspeakerClicked);
    connect(FLabaItem, &QAction::triggered, this, &TframeChatView::loudspeakerChosen);
    connect(FSendSystemItem, &QAction::triggered, this, &TframeChatView::systemNoticeChosen);
    connect(FShake, &QToolButton::clicked, this, &TframeChatView::shakeClicked);
    connect(FBet, &QToolButton::clicked, this, &TframeChatView::diceClicked);
    connect(FFavorites, &QToolButton::clicked, this, &TframeChatView::favouriteClicked);
    connect(FRoomNotice, &QToolButton::clicked, this, &TframeChatView::roomNoticeClicked);
    connect(FIconInfoItem, &QAction::triggered, this, &TframeChatView::iconLegendChosen);
    ConnectView(FPublic);
    ConnectView(FPrivate);
}

void TframeChatView::ConnectView(THtmlChatView* view)
{
    view->OnSelect = [this](THtmlChatView* sender, const std::string& target) { emit linkClicked(sender, target); };
    // The member's own id is ignored, so the member never becomes a target. OwnId is 0 without an
    // engine, and AddTarget refuses 0 anyway.
    view->OnSelectToChat = [this](THtmlChatView*, int id, const std::string& name) {
        if (id != OwnId()) AddTarget(id, name);
    };
    view->OnSelectToGift = [this](THtmlChatView*, int id, const std::string& name) {
        if (id != OwnId()) emit giftReceiverChosen(id, name);
    };
    view->OnFindinUserList = [this](THtmlChatView*, int id, const std::string&) { emit findUserChosen(id); };
}

int64_t TframeChatView::OwnId() const
{
    const TSessionRecord* self = FPolicy ? FPolicy->Self() : nullptr;
    // 0 when there is no policy or the engine has no session record.
    return self ? static_cast<int64_t>(self->UserId) : 0;
}

QWidget* TframeChatView::BuildToolbar()
{
    // Two rows of tools, so all of them show in the room window's narrow centre; a row that
    // still does not fit moves its last tools behind its extension button.
    auto* area = new QWidget(this);
    auto* rows = new QVBoxLayout(area);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    // Each call adds one more tool bar row under the previous one, with the icon legend on its
    // context menu.
    const auto row = [this, area, rows] {
        auto* bar = new QToolBar(area);
        bar->setMovable(false);
        bar->setFloatable(false);
        bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
        // The icon legend is offered on the tool bar's own menu.
        bar->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(bar, &QWidget::customContextMenuRequested, this,
                [this, bar](const QPoint& at) { FIconMenu->popup(bar->mapToGlobal(at)); });
        rows->addWidget(bar);
        return bar;
    };

    QToolBar* first = row();
    auto* toLabel = new QLabel(QStringLiteral("对"), first);
    toLabel->setContentsMargins(4, 0, 4, 0);
    first->addWidget(toLabel);
    FTargetBox = new QComboBox(first);
    FTargetBox->setObjectName(QStringLiteral("cbbNickNameTo"));
    FTargetBox->setEditable(false);
    FTargetBox->setMinimumContentsLength(8);
    FTargetBox->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    FTargetBox->addItem(FromGbk(FrameText(TFrameText::Everyone)));
    FTargetBox->setCurrentIndex(0);
    first->addWidget(FTargetBox);
    FStealthily = new QCheckBox(QStringLiteral("悄悄话"), first);
    FStealthily->setObjectName(QStringLiteral("ckStealthily"));
    // Stays disabled until SetCurrentTarget receives an id other than 0.
    FStealthily->setEnabled(false);
    first->addWidget(FStealthily);
    FSelectFont = SpeedButton("字体", "btnSelectFont", first);
    FSelectEmotion = SpeedButton("表情", "btnSelectEmotion", first);
    FVipEmotion = SpeedButton("彩字", "btnVIPEmotion", first);
    FLaba = SpeedButton("小喇叭", "btnLaba", first);
    for (QToolButton* button : {FSelectFont, FSelectEmotion, FVipEmotion, FLaba}) first->addWidget(button);

    QToolBar* second = row();
    FMaskOffSet = SpeedButton("屏蔽设置", "btnMaskOffSet", second);
    FClearScreen = SpeedButton("清屏", "btnClearScreen", second);
    FShake = SpeedButton("抖动", "btnShakeSomeBody", second);
    FBet = SpeedButton("骰子", "btnBet", second);
    FFavorites = SpeedButton("收藏房间", "btnFavorites", second);
    FRoomNotice = SpeedButton("临时公告", "btnRoomNotice", second);
    for (QToolButton* button : {FMaskOffSet, FClearScreen, FShake, FBet, FFavorites, FRoomNotice})
        second->addWidget(button);
    FAutoReply = new QPushButton(QStringLiteral("自动回复"), second);
    FAutoReply->setObjectName(QStringLiteral("btnAutoReply"));
    second->addWidget(FAutoReply);
    FScroll = new QCheckBox(QStringLiteral("滚屏"), second);
    FScroll->setObjectName(QStringLiteral("ckScroll"));
    // Scrolling starts on for both views.
    FScroll->setChecked(true);
    second->addWidget(FScroll);
    return area;
}

void TframeChatView::BuildMenus()
{
    FClearMenu = new QMenu(this);
    FClearMenu->setObjectName(QStringLiteral("popClear"));
    FClearMenu->addAction(QStringLiteral("清除公聊信息"), this, [this] { FPublic->ClearView(); });
    FClearMenu->addAction(QStringLiteral("清除私聊信息"), this, [this] { FPrivate->ClearView(); });
    FStopPublicScroll = FClearMenu->addAction(QStringLiteral("禁止公屏滚动"));
    FStopPrivateScroll = FClearMenu->addAction(QStringLiteral("禁止私屏滚动"));
    FStopPublicScroll->setCheckable(true);
    FStopPrivateScroll->setCheckable(true);
    // These items and the scroll check box call the same SetEnableScroll, so the last change made
    // wins.
    connect(FStopPublicScroll, &QAction::toggled, this, [this](bool stop) { FPublic->SetEnableScroll(!stop); });
    connect(FStopPrivateScroll, &QAction::toggled, this, [this](bool stop) { FPrivate->SetEnableScroll(!stop); });

    FMaskMenu = new QMenu(this);
    FMaskMenu->setObjectName(QStringLiteral("popMaskOffType"));
    FAutoReplyMenu = new QMenu(this);
    FAutoReplyMenu->setObjectName(QStringLiteral("popAutoReply"));
    FShortCutMenu = new QMenu(this);
    FShortCutMenu->setObjectName(QStringLiteral("popShortCutReply"));
    FColorWordMenu = new QMenu(this);
    FColorWordMenu->setObjectName(QStringLiteral("popColorWord"));

    FNotifyMenu = new QMenu(this);
    FNotifyMenu->setObjectName(QStringLiteral("popNotify"));
    FLabaItem = FNotifyMenu->addAction(QStringLiteral("小喇叭"));
    FLabaItem->setObjectName(QStringLiteral("miLaba"));
    // Shown or hidden on each opening by OfferNotices.
    FSendSystemItem = FNotifyMenu->addAction(QStringLiteral("系统公告"));
    FSendSystemItem->setObjectName(QStringLiteral("miSendSystem"));

    FIconMenu = new QMenu(this);
    FIconMenu->setObjectName(QStringLiteral("popIcoInfo"));
    FIconInfoItem = FIconMenu->addAction(QStringLiteral("图标说明"));
    FIconInfoItem->setObjectName(QStringLiteral("miIconInfo"));
}

int TframeChatView::IndexOfTarget(int64_t userId) const
{
    // Linear search; -1 means the id has no entry.
    for (std::size_t i = 0; i < FTargets.size(); ++i)
        if (FTargets[i].Id == userId) return static_cast<int>(i);
    return -1;
}

void TframeChatView::SelectTargetEntry(int index)
{
    // A selection made by the program is not the member's change.
    const QSignalBlocker blocker(FTargetBox);
    FTargetBox->setCurrentIndex(index);
}

void TframeChatView::SetCurrentTarget(int64_t userId, std::string name)
{
    // Any id other than 0 enables the whisper box, -1 included; only 0 unchecks and disables it.
    FTargetId = userId;
    FTargetName = std::move(name);
    if (FTargetId != 0) {
        FStealthily->setEnabled(true);
    } else {
        FStealthily->setChecked(false);
        FStealthily->setEnabled(false);
    }
}

bool TframeChatView::Whisper() const
{
    return FStealthily->isChecked();
}

void TframeChatView::SetWhisper(bool on)
{
    FStealthily->setChecked(on);
}

void TframeChatView::AddTarget(int64_t userId, std::string_view name)
{
    if (userId == 0) return;
    // An id that already has an entry is reselected without renaming it, though FTargetName takes
    // the given name. A new id with a blank name gets no entry. The index then stays -1, the box
    // shows no selection, and the id still becomes the current target.
    int index = IndexOfTarget(userId);
    if (index < 0 && !TrimmedView(name).empty()) {
        FTargets.push_back({userId, std::string(name)});
        {
            const QSignalBlocker blocker(FTargetBox);
            // Blocked so that adding the item cannot reach cbbNickNameToChange.
            FTargetBox->addItem(FromGbk(name));
        }
        index = static_cast<int>(FTargets.size()) - 1;
    }
    SelectTargetEntry(index);
    SetCurrentTarget(userId, std::string(name));
}

void TframeChatView::RenameTarget(int64_t userId, std::string_view name)
{
    if (userId == 0) return;
    const int index = IndexOfTarget(userId);
    if (index < 0) return;
    FTargets[static_cast<std::size_t>(index)].Name = std::string(name);
    FTargetBox->setItemText(index, FromGbk(name));
    // setItemText does not change the selection, so the current name is updated here.
    if (FTargetBox->currentIndex() == index) FTargetName = std::string(name);
}

void TframeChatView::RemoveTarget(int64_t userId)
{
    // "Everyone" stays; a target shown without an entry (a blank name) leaves too.
    if (userId == 0) return;
    const int index = IndexOfTarget(userId);
    // The current choice is reset before the entry is erased, so the box never points at a removed
    // index.
    if ((index >= 0 && FTargetBox->currentIndex() == index) || FTargetId == userId) {
        SelectTargetEntry(0);
        SetCurrentTarget(0, FrameText(TFrameText::Everyone));
    }
    if (index < 0) return;
    FTargets.erase(FTargets.begin() + index);
    // Removing an item above the current one shifts the box's index; the blocker keeps that shift
    // from reaching cbbNickNameToChange, and the current id stays right.
    const QSignalBlocker blocker(FTargetBox);
    FTargetBox->removeItem(index);
}

void TframeChatView::cbbNickNameToChange(int index)
{
    // An index outside FTargets, e.g. -1 when the selection is cleared, sets target -1, which
    // SendTypedLine and SendSilent treat as no choice.
    if (index < 0 || index >= static_cast<int>(FTargets.size())) {
        SetCurrentTarget(-1, std::string());
        return;
    }
    const TTarget& target = FTargets[static_cast<std::size_t>(index)];
    SetCurrentTarget(target.Id, target.Name);
}

void TframeChatView::LoadFont(std::string_view fontText)
{
    // Unlike FontChanged, loading does not call OnChangeFont, so a stored font is not reported
    // back as a change.
    FFont->SetFontText(fontText);
    ApplyFontToEdit();
    FFontPanel->hide();
}

std::string TframeChatView::FontText() const
{
    return FFont->FontText();
}

void TframeChatView::ApplyFontToEdit()
{
    const TFontSettings& font = FFont->Font();
    FEdit->ApplyFont(font.Style(), font.Name, font.Colour, font.Size);
}

void TframeChatView::FontChanged(const std::string& text)
{
    ApplyFontToEdit();
    if (OnChangeFont) OnChangeFont(text);
}

void TframeChatView::ShowSystemMessage(std::string_view text)
{
    // Goes straight to the private view: no word filter, no mask and no alert, unlike
    // ShowRoomMessage.
    FPrivate->AppendHtml(FormatSystemMessage(text) + LineBreak());
}

void TframeChatView::ShowChatHtml(std::string_view fragment, bool publicPane, int category)
{
    // Category 0, the frame's own room messages, skips the word filter; every other category is
    // filtered.
    const std::string html = category != 0 ? FilterWords(fragment, FWordFilter) : std::string(fragment);
    if (publicPane) {
        // Categories 1, 3 and 4 map to the public chat, UserEL and gift masks; other categories on
        // the public pane are always shown.
        if ((category == 1 && FMasks.IsMaskedOff(TMaskOffSet::PublicChat)) ||
            (category == 3 && FMasks.IsMaskedOff(TMaskOffSet::UserEL)) ||
            (category == 4 && FMasks.IsMaskedOff(TMaskOffSet::Gift)))
            return;
        FPublic->AppendHtml(html + LineBreak());
    } else {
        if (category == 2 && FMasks.IsMaskedOff(TMaskOffSet::PrivateChat)) return;
        FPrivate->AppendHtml(html + LineBreak());
        // Only private fragments alert, and only while the window is not active.
        if (!window()->isActiveWindow() && OnAlert) OnAlert();
    }
    // Every fragment shown is also passed to DebugLine.
    DebugLine(html + LineBreak());
}

std::optional<TFrameText> TframeChatView::SpeakerRefusal() const
{
    const TSessionRecord* self = FPolicy ? FPolicy->Self() : nullptr;
    // Without a signed-in room nothing could arrive.
    if (!self || self->UserId == 0) return TFrameText::NotConnected;
    if (self->ChatBanned) return TFrameText::ChatBanned;
    if (self->Role <= 1 && FPolicy->SinceEntered() <= GuestSilenceMs) return TFrameText::GuestWait;
    const std::optional<uint32_t> sinceLast = FPolicy->SinceLastLine();
    if (sinceLast && *sinceLast < MinLineGapMs) return TFrameText::TooFast;
    return std::nullopt;
}

std::optional<int> TframeChatView::TypedLength() const
{
    try {
        // 0 for an empty edit; nothing only when a picture name fails to convert.
        return FEdit->TextLength();
    } catch (const EChatConvertError& error) {
        // A picture that is no emotion: the line stays in the edit.
        WriteLog(error.what());
        return std::nullopt;
    }
}

void TframeChatView::SendTypedLine(TSendTrigger trigger)
{
    // Every check a typed line meets, in the order the member meets them. The first that
    // fails says why (or says nothing) and the line stays in the edit. The edit converts its
    // content once; every length and the line itself come from that conversion.
    // Without the room's policy nothing is too long: the line meets "not connected".
    const int maxLength = FPolicy ? FPolicy->MaxLength() : std::numeric_limits<int>::max();
    // Enter alone checks emptiness and length before the speaker checks: an empty line does
    // nothing and an over-long one brings a warning box. The send button instead goes on to quick
    // replies or an error box.
    if (trigger == TSendTrigger::EnterKey) {
        const std::optional<int> length = TypedLength();
        if (!length || *length == 0) return;
        if (*length > maxLength) {
            if (OnWarningBox) OnWarningBox(QStringLiteral("您输入的字数超过最大字符限制！"), QStringLiteral("提示"));
            return;
        }
    }
    if (const std::optional<TFrameText> refusal = SpeakerRefusal()) {
        ShowSystemMessage(FrameText(*refusal));
        return;
    }
    const std::optional<int> length = TypedLength();
    if (!length) return;
    // Reached first by the send button and by quick replies; an over-long line there brings an
    // error box rather than the Enter warning.
    if (*length > maxLength) {
        if (OnErrorBox) OnErrorBox(QStringLiteral("您输入的字数超过最大字符限制！"), QStringLiteral("错误"));
        return;
    }
    // Counted before the target check, so a line refused for lacking a target still restarts the
    // 300 ms gap.
    FPolicy->LineAccepted();
    // With no entry chosen, an empty line opens quick replies and any text asks the member to
    // choose a target.
    if (FTargetId == -1) {
        if (*length == 0)
            PopupQuickReplies();
        else
            ShowSystemMessage(FrameText(TFrameText::ChooseTarget));
        return;
    }
    std::string html;
    try {
        html = FEdit->GetChatHtml();
    } catch (const EChatConvertError& error) {
        WriteLog(error.what());
        return;
    }
    // An empty conversion here opens quick replies, the same as an empty line sent with the
    // button.
    if (html.empty()) {
        PopupQuickReplies();
        return;
    }
    SendOwnLine(html);
}

void TframeChatView::SendOwnLine(const std::string& html)
{
    // Only a positive id whispers; 0 (Everyone) always goes public even with the box checked.
    const bool whisper = FStealthily->isChecked() && FTargetId > 0;
    // The echo is word-filtered and shows emotions expanded, while the engine gets the unfiltered
    // html; it is added before DeliverLine checks the room's rules.
    FPrivate->AppendHtml(OwnLineHeader(FTargetId, FTargetName, whisper) +
                         MarkForeignText(ExpandEmotions(FilterWords(html, FWordFilter))) + LineBreak());
    FEdit->FocusEdit();
    DeliverLine(FTargetId, FTargetName, whisper, false, html);
}

void TframeChatView::SendSilent(const std::string& html)
{
    // A line to nobody would go out addressed to an id that names no member.
    if (FTargetId == -1) {
        ShowSystemMessage(FrameText(TFrameText::ChooseTarget));
        return;
    }
    DeliverLine(FTargetId, FTargetName, false, false, html);
}

void TframeChatView::DeliverLine(int64_t targetId, const std::string& targetName, bool whisper, bool autoReply,
                                 const std::string& html)
{
    // Blank html, or a missing policy, session record or room record, ends without a message; only
    // a signed-out member (id 0) and the room's switches produce one.
    if (IsBlank(html) || !FPolicy) return;
    const TSessionRecord* self = FPolicy->Self();
    const TRoomRecord* room = FPolicy->Room();
    if (!self || !room) return;
    if (self->UserId == 0) {
        ShowRoomMessage(FrameText(TFrameText::NotConnected));
        return;
    }
    // For example, with private chat off in the room, a role-255 member's whisper still passes.
    const bool super = self->Role == SuperRole;
    if (whisper && !room->AllowPrivateChat && !super) {
        ShowRoomMessage(FrameText(TFrameText::NoPrivateChat));
        return;
    }
    if (!whisper && !room->AllowPublicChat && !super) {
        ShowRoomMessage(FrameText(TFrameText::NoPublicChat));
        return;
    }
    FPolicy->Deliver(targetId, targetName, whisper, autoReply, html);
}

void TframeChatView::AnswerPrivateChat(int64_t senderId, const std::string& senderName)
{
    if (!FAutoReplyOn || FAutoReplyText.empty()) return;
    // Auto replies go public to the sender, wrapped in the edit's current font style and marked
    // autoReply; they skip SendTypedLine's speaker checks and pacing.
    DeliverLine(senderId, senderName, false, true, WrapInFontStyle(FEdit->FontStyle(), FAutoReplyText));
}

void TframeChatView::ShowRoomMessage(std::string_view text)
{
    // Category 0: unfiltered and unmasked, in the private view, with an alert while the window is
    // inactive.
    ShowChatHtml(FormatSystemMessage(text), false, 0);
}

void TframeChatView::PopupQuickReplies()
{
    FShortCutMenu->popup(QCursor::pos());
}

void TframeChatView::FillAutoReplyMenu()
{
    FillReplyMenu(FAutoReplies, *FAutoReplyMenu);
    // A chosen answer is switched off again by choosing it once more.
    for (QActionGroup* group : FAutoReplyMenu->findChildren<QActionGroup*>(QString(), Qt::FindDirectChildrenOnly))
        group->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
}

void TframeChatView::FillQuickReplyMenu()
{
    FillReplyMenu(FQuickReplies, *FShortCutMenu);
}

void TframeChatView::popAutoReplyClick(QAction* item)
{
    // kEditRepliesItem marks the editing item, and the menu is rebuilt only when EditReplies
    // reports a change. For any other item, the checked state after the toggle decides: checked
    // starts auto reply with that text, unchecked stops it.
    const int position = item->data().toInt();
    if (position == kEditRepliesItem) {
        if (EditReplies && EditReplies(FAutoReplies)) FillAutoReplyMenu();
        return;
    }
    if (item->isChecked())
        SetAutoReply(true, FAutoReplies.ReplyText(position));
    else
        SetAutoReply(false, std::string());
}

void TframeChatView::popShortCutReplyClick(QAction* item)
{
    const int position = item->data().toInt();
    if (position == kEditRepliesItem) {
        if (EditReplies && EditReplies(FQuickReplies)) FillQuickReplyMenu();
        return;
    }
    // The reply replaces the edit's content and meets every check of SendTypedLine, as if the send
    // button were pressed.
    FEdit->SetHtml(ExpandEmotions(FQuickReplies.ReplyText(position)));
    SendTypedLine(TSendTrigger::SendButton);
}

void TframeChatView::SetColorWords(const TColorWordManager& words)
{
    FillColorWordMenu(words, *FColorWordMenu);
}

void TframeChatView::popColorWordClick(QAction* item)
{
    const TRoomRecord* room = FPolicy ? FPolicy->Room() : nullptr;
    if (!room) return;
    if (!room->ColorWords) {
        ShowRoomMessage(FrameText(TFrameText::ColorWordsOff));
        return;
    }
    // Menu items count from 0 and codes from 1, so the first item sends "\ColorWord1". It is sent
    // without an echo and never as a whisper.
    SendSilent("\\ColorWord" + std::to_string(item->data().toInt() + 1));
}

void TframeChatView::OfferAutoReplies()
{
    FAutoReplyMenu->popup(QCursor::pos());
}

void TframeChatView::OfferNotices(bool systemNotice)
{
    FSendSystemItem->setVisible(systemNotice);
    FNotifyMenu->popup(QCursor::pos());
}

void TframeChatView::InsertEmotion(const QString& folder, const QString& fileName)
{
    FEdit->InsertImage(folder, fileName);
}

void TframeChatView::FocusEdit()
{
    FEdit->FocusEdit();
}

void TframeChatView::SetAutoReply(bool on, std::string text)
{
    FAutoReplyOn = on;
    FAutoReplyText = on ? std::move(text) : std::string();
    // FAutoReplyTag is 0 while auto reply is on and 1 while it is off; the text is dropped when it
    // goes off.
    FAutoReplyTag = on ? 0 : 1;
    FAutoReply->setText(on ? QStringLiteral("取消回复") : QStringLiteral("自动回复"));
}

void TframeChatView::CancelAutoReply()
{
    // Unchecks every answer so the menu shows none chosen before auto reply stops.
    for (QAction* item : FAutoReplyMenu->actions())
        if (item->isCheckable()) item->setChecked(false);
    SetAutoReply(false, std::string());
}

void TframeChatView::btnClearScreenClick()
{
    FClearMenu->popup(QCursor::pos());
}

void TframeChatView::btnMaskOffSetClick()
{
    // Refilled on each opening, so the menu shows the masks' current state.
    FMasks.FillMenu(*FMaskMenu);
    FMaskMenu->popup(QCursor::pos());
}
