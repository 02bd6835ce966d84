#include "client/chat/ChatViewFrame.h"

#include "client/chat/ChatFrameTexts.h"
#include "client/chat/ChatText.h"
#include "client/chat/HtmlChatEdit.h"
#include "client/chat/HtmlChatView.h"
#include "client/chat/MaskOffSet.h"
#include "client/chat/WordFilter.h"
#include "shared/APIUtils.h"
#include "shared/FormatInfo.h"
#include "shared/GbkText.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSplitter>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr int TopHeight = 64;
constexpr int SplitterMinimum = 60;
constexpr int ChatMaxLength = 700;
constexpr int AlertMs = 1500;

const std::string& LineBreak()
{
    static const std::string br = "<BR>";
    return br;
}

std::string_view TrimmedView(std::string_view text)
{
    while (!text.empty() && static_cast<unsigned char>(text.front()) <= ' ') text.remove_prefix(1);
    while (!text.empty() && static_cast<unsigned char>(text.back()) <= ' ') text.remove_suffix(1);
    return text;
}

QToolButton* SpeedButton(const char* caption, QWidget* parent)
{
    auto* button = new QToolButton(parent);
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
      FMasks(masks),
      FWordFilter(wordFilter),
      FTop(new QWidget(this)),
      FPublic(new THtmlChatView(profile, this)),
      FPrivate(new THtmlChatView(profile, this)),
      FFontPanel(new QWidget(this)),
      FFont(new TframeFont(FFontPanel)),
      FEdit(new THtmlChatEdit(profile, this))
{
    FTargets.push_back({0, FrameText(TFrameText::Everyone)});
    FTargetName = FrameText(TFrameText::Everyone);

    FTop->setFixedHeight(TopHeight);
    auto* topLayout = new QVBoxLayout(FTop);
    topLayout->setContentsMargins(0, 0, 0, 0);

    auto* fontLayout = new QVBoxLayout(FFontPanel);
    fontLayout->setContentsMargins(0, 0, 0, 0);
    fontLayout->addWidget(FFont);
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

    FEdit->SetMaxLength(ChatMaxLength);
    FEdit->SetFontStyle(Utf8ToGbk("font:10pt 宋体; color:#000000"));
    FSendMsg = new QPushButton(QStringLiteral("发送"), this);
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

    BuildMenus();

    connect(FSelectFont, &QToolButton::clicked, this, [this] { FFontPanel->setVisible(FFontPanel->isHidden()); });
    connect(FClearScreen, &QToolButton::clicked, this, &TframeChatView::btnClearScreenClick);
    connect(FMaskOffSet, &QToolButton::clicked, this, &TframeChatView::btnMaskOffSetClick);
    connect(FScroll, &QCheckBox::toggled, this, [this](bool on) {
        FPublic->SetEnableScroll(on);
        FPrivate->SetEnableScroll(on);
    });
    connect(FTargetBox, &QComboBox::currentIndexChanged, this, &TframeChatView::cbbNickNameToChange);
    connect(FSelectEmotion, &QToolButton::pressed, this, [this] { FEmotionPressPoint = QCursor::pos(); });
    connect(FSendMsg, &QPushButton::customContextMenuRequested, this,
            [this](const QPoint& at) { FShortCutMenu->popup(FSendMsg->mapToGlobal(at)); });
    FFont->OnChangeFont = [this](const std::string& text) { FontChanged(text); };

    FPrivate->Initialize();
}

QWidget* TframeChatView::BuildToolbar()
{
    // Two rows of tools, so all of them show in the room window's narrow centre; a row that
    // still does not fit moves its last tools behind its extension button.
    auto* area = new QWidget(this);
    auto* rows = new QVBoxLayout(area);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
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
    FTargetBox->setEditable(false);
    FTargetBox->setMinimumContentsLength(8);
    FTargetBox->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    FTargetBox->addItem(FromGbk(FrameText(TFrameText::Everyone)));
    FTargetBox->setCurrentIndex(0);
    first->addWidget(FTargetBox);
    FStealthily = new QCheckBox(QStringLiteral("悄悄话"), first);
    FStealthily->setEnabled(false);
    first->addWidget(FStealthily);
    FSelectFont = SpeedButton("字体", first);
    FSelectEmotion = SpeedButton("表情", first);
    FVipEmotion = SpeedButton("彩字", first);
    FLaba = SpeedButton("小喇叭", first);
    for (QToolButton* button : {FSelectFont, FSelectEmotion, FVipEmotion, FLaba}) first->addWidget(button);

    QToolBar* second = row();
    FMaskOffSet = SpeedButton("屏蔽设置", second);
    FClearScreen = SpeedButton("清屏", second);
    FShake = SpeedButton("抖动", second);
    FBet = SpeedButton("骰子", second);
    FFavorites = SpeedButton("收藏房间", second);
    FRoomNotice = SpeedButton("临时公告", second);
    for (QToolButton* button : {FMaskOffSet, FClearScreen, FShake, FBet, FFavorites, FRoomNotice})
        second->addWidget(button);
    FAutoReply = new QPushButton(QStringLiteral("自动回复"), second);
    second->addWidget(FAutoReply);
    FScroll = new QCheckBox(QStringLiteral("滚屏"), second);
    FScroll->setChecked(true);
    second->addWidget(FScroll);
    return area;
}

void TframeChatView::BuildMenus()
{
    FClearMenu = new QMenu(this);
    FClearMenu->addAction(QStringLiteral("清除公聊信息"), this, [this] { FPublic->ClearView(); });
    FClearMenu->addAction(QStringLiteral("清除私聊信息"), this, [this] { FPrivate->ClearView(); });
    FStopPublicScroll = FClearMenu->addAction(QStringLiteral("禁止公屏滚动"));
    FStopPrivateScroll = FClearMenu->addAction(QStringLiteral("禁止私屏滚动"));
    FStopPublicScroll->setCheckable(true);
    FStopPrivateScroll->setCheckable(true);
    connect(FStopPublicScroll, &QAction::toggled, this, [this](bool stop) { FPublic->SetEnableScroll(!stop); });
    connect(FStopPrivateScroll, &QAction::toggled, this, [this](bool stop) { FPrivate->SetEnableScroll(!stop); });

    FMaskMenu = new QMenu(this);
    FAutoReplyMenu = new QMenu(this);
    FShortCutMenu = new QMenu(this);
    FColorWordMenu = new QMenu(this);

    FNotifyMenu = new QMenu(this);
    FLabaItem = FNotifyMenu->addAction(QStringLiteral("小喇叭"));
    FSendSystemItem = FNotifyMenu->addAction(QStringLiteral("系统公告"));

    FIconMenu = new QMenu(this);
    FIconInfoItem = FIconMenu->addAction(QStringLiteral("图标说明"));
}

int TframeChatView::IndexOfTarget(int64_t userId) const
{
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
    FTargetId = userId;
    FTargetName = std::move(name);
    if (FTargetId != 0) {
        FStealthily->setEnabled(true);
    } else {
        FStealthily->setChecked(false);
        FStealthily->setEnabled(false);
    }
}

void TframeChatView::AddTarget(int64_t userId, std::string_view name)
{
    if (userId == 0) return;
    int index = IndexOfTarget(userId);
    if (index < 0 && !TrimmedView(name).empty()) {
        FTargets.push_back({userId, std::string(name)});
        {
            const QSignalBlocker blocker(FTargetBox);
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
    if (FTargetBox->currentIndex() == index) FTargetName = std::string(name);
}

void TframeChatView::RemoveTarget(int64_t userId)
{
    // "Everyone" stays; a target shown without an entry (a blank name) leaves too.
    if (userId == 0) return;
    const int index = IndexOfTarget(userId);
    if ((index >= 0 && FTargetBox->currentIndex() == index) || FTargetId == userId) {
        SelectTargetEntry(0);
        SetCurrentTarget(0, FrameText(TFrameText::Everyone));
    }
    if (index < 0) return;
    FTargets.erase(FTargets.begin() + index);
    const QSignalBlocker blocker(FTargetBox);
    FTargetBox->removeItem(index);
}

void TframeChatView::cbbNickNameToChange(int index)
{
    if (index < 0 || index >= static_cast<int>(FTargets.size())) {
        SetCurrentTarget(-1, std::string());
        return;
    }
    const TTarget& target = FTargets[static_cast<std::size_t>(index)];
    SetCurrentTarget(target.Id, target.Name);
}

void TframeChatView::LoadFont(std::string_view fontText)
{
    FFont->SetFontText(fontText);
    ApplyFontToEdit();
    FFontPanel->hide();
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

void TframeChatView::SendOwnLine(std::string_view html)
{
    if (FTargetId == -1) {
        ShowSystemMessage(FrameText(TFrameText::ChooseTarget));
        return;
    }
    const bool whisper = FStealthily->isChecked() && FTargetId > 0;
    const std::string line = std::string(html);
    FPrivate->AppendHtml(OwnLineHeader(FTargetId, FTargetName, whisper) +
                         MarkForeignText(ExpandEmotions(FilterWords(line, FWordFilter))) + LineBreak());
    FEdit->FocusEdit();
    if (OnSendChat) OnSendChat(FTargetId, FTargetName, whisper, false, line);
}

void TframeChatView::SendSilent(std::string_view html)
{
    // A line to nobody would go out addressed to an id that names no member.
    if (FTargetId == -1) {
        ShowSystemMessage(FrameText(TFrameText::ChooseTarget));
        return;
    }
    if (OnSendChat) OnSendChat(FTargetId, FTargetName, false, false, std::string(html));
}

void TframeChatView::ShowSystemMessage(std::string_view text)
{
    FPrivate->AppendHtml(FormatSystemMessage(text) + LineBreak());
}

void TframeChatView::ShowChatHtml(std::string_view fragment, bool publicPane, int category)
{
    const std::string html = category != 0 ? FilterWords(fragment, FWordFilter) : std::string(fragment);
    if (publicPane) {
        if ((category == 1 && FMasks.IsMaskedOff(TMaskOffSet::PublicChat)) ||
            (category == 3 && FMasks.IsMaskedOff(TMaskOffSet::UserEL)) ||
            (category == 4 && FMasks.IsMaskedOff(TMaskOffSet::Gift)))
            return;
        FPublic->AppendHtml(html + LineBreak());
    } else {
        if (category == 2 && FMasks.IsMaskedOff(TMaskOffSet::PrivateChat)) return;
        FPrivate->AppendHtml(html + LineBreak());
        if (!window()->isActiveWindow() && OnAlert) OnAlert();
    }
    DebugLine(html + LineBreak());
}

void TframeChatView::Send()
{
    // Refused before the edit is read, so the member's line is not lost; an empty
    // edit still offers the quick replies.
    if (FTargetId == -1) {
        int length = 1;
        try {
            length = FEdit->TextLength();
        } catch (const EChatConvertError&) {
        }
        if (length == 0)
            FShortCutMenu->popup(QCursor::pos());
        else
            ShowSystemMessage(FrameText(TFrameText::ChooseTarget));
        return;
    }
    std::string html;
    try {
        html = FEdit->GetChatHtml();
    } catch (const EChatConvertError& error) {
        // The edit keeps the content; nothing is sent.
        WriteLog(error.what());
        return;
    }
    if (html.empty()) {
        FShortCutMenu->popup(QCursor::pos());
        return;
    }
    SendOwnLine(html);
}

void TframeChatView::SetAutoReply(bool on, std::string text)
{
    FAutoReplyOn = on;
    FAutoReplyText = on ? std::move(text) : std::string();
    FAutoReplyTag = on ? 0 : 1;
    FAutoReply->setText(on ? QStringLiteral("取消回复") : QStringLiteral("自动回复"));
}

void TframeChatView::CancelAutoReply()
{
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
    FMasks.FillMenu(*FMaskMenu);
    FMaskMenu->popup(QCursor::pos());
}
