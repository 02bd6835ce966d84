/*
 * One dialog class serves both the room notice and the system notice, and the kind is fixed at
 * construction. The kind sets the titles, object names, length limit, whether the font and emotion
 * buttons exist, and the ini key. The HTML edit reports readiness through OnNavigateComplete2.
 * EditReady then clears it and applies the remembered font. Each font change from the frame
 * restyles the edit and, when the font text differs, is stored. SendAction checks the limits and
 * hands the HTML to FOnSend, with the system label in front for system notices.
 */
#include "client/roominfo/NoticeForm.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "client/chat/ChatText.h"
#include "client/pickers/EmotionForm.h"
#include "client/catalogues/EmotionManager.h"
#include "client/chat/FontFrame.h"
#include "client/chat/FontText.h"
#include "client/chat/HtmlChatEdit.h"
#include "shared/APIUtils.h"
#include "shared/GbkText.h"
#include "shared/IniFile.h"

namespace {

constexpr int RoomNoticeMaxLength = 800;
constexpr int SystemNoticeMaxLength = 200;
const QString OverLimit = QStringLiteral("您输入的字数超过最大字符限制！");

}  // namespace

const std::string& TfrmNotice::SystemLabel()
{
    // The label is converted to GBK once, because it is put in front of GBK HTML and its byte size
    // counts toward SystemMaxBytes.
    static const std::string label = Utf8ToGbk("<FONT color=\"#FF0000\">【系统公告】：</FONT>");
    return label;
}

TfrmNotice::TfrmNotice(TNoticeKind kind, TSecureWebProfile& profile, std::string& font, QString configPath,
                       TfrmEmotion* picker, QWidget* owner)
    : QDialog(owner),
      FKind(kind),
      FFontText(font),
      FConfigPath(std::move(configPath)),
      FPicker(picker),
      FEdit(new THtmlChatEdit(profile, this)),
      FFont(new TframeFont(this)),
      FSend(new QPushButton(QStringLiteral("发送公告"), this))
{
    const bool room = kind == TNoticeKind::Room;
    setObjectName(room ? QStringLiteral("frmRoomNotice") : QStringLiteral("frmSystemNotice"));
    setWindowTitle(room ? QStringLiteral("临时公告") : QStringLiteral("系统公告"));
    setModal(false);
    resize(339, 219);
    FEdit->setObjectName(QStringLiteral("hceNotice"));
    FEdit->SetMaxLength(room ? RoomNoticeMaxLength : SystemNoticeMaxLength);
    FFont->setObjectName(QStringLiteral("frmFont"));
    FSend->setObjectName(room ? QStringLiteral("btnOK") : QStringLiteral("btnSendNotice"));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(room ? QStringLiteral("发送临时公告：") : QStringLiteral("请输入系统公告的内容："), this));
    layout->addWidget(FEdit, 1);
    auto* pnlFont = new QWidget(this);
    pnlFont->setObjectName(QStringLiteral("pnlFont"));
    auto* fontLayout = new QVBoxLayout(pnlFont);
    fontLayout->setContentsMargins(0, 0, 0, 0);
    fontLayout->addWidget(FFont);
    layout->addWidget(pnlFont);
    auto* buttons = new QHBoxLayout;
    // Only the room kind gets the font toggle, the emotion button and sending on Enter. Its font
    // frame starts hidden until the toggle shows it.
    if (room) {
        FFontButton = new QPushButton(QStringLiteral("字体"), this);
        FFontButton->setObjectName(QStringLiteral("btn2"));
        FEmotionButton = new QPushButton(QStringLiteral("表情"), this);
        FEmotionButton->setObjectName(QStringLiteral("btnEmotion"));
        buttons->addWidget(FFontButton);
        buttons->addWidget(FEmotionButton);
        FFont->hide();
        connect(FFontButton, &QPushButton::clicked, this, [this] { FFont->setVisible(FFont->isHidden()); });
        connect(FEmotionButton, &QPushButton::clicked, this, &TfrmNotice::btnEmotionClick);
        FEdit->OnEnterChat = [this](THtmlChatEdit*) { SendAction(); };
    }
    buttons->addStretch(1);
    buttons->addWidget(FSend);
    layout->addLayout(buttons);

    connect(FSend, &QPushButton::clicked, this, &TfrmNotice::SendAction);
    FEdit->OnNavigateComplete2 = [this](THtmlChatEdit*) { EditReady(); };
    FEdit->OnWarning = [this](const QString& text, const QString& caption) {
        if (OnBox) OnBox(text, caption, TBoxIcon::Warning);
    };
    FFont->OnChangeFont = [this](const std::string& text) { FontChanged(text); };
}

void TfrmNotice::Refuse()
{
    if (!OnBox) return;
    if (FKind == TNoticeKind::Room)
        OnBox(OverLimit, QStringLiteral("错误"), TBoxIcon::Error);
    else
        OnBox(OverLimit, QStringLiteral("提示"), TBoxIcon::Warning);
}

void TfrmNotice::SendAction()
{
    try {
        // The character limit applies to both kinds. For example, an 801-character room notice is
        // refused with the error box.
        const int length = FEdit->TextLength();
        if (length > FEdit->MaxLength()) {
            Refuse();
            return;
        }
        if (FKind == TNoticeKind::System) {
            // Label, font wrapper and text must fit the frame's field whole: nothing is cut.
            const std::size_t wrapper = std::string("<FONT STYLE=\"\"></FONT>").size() + FEdit->FontStyle().size();
            if (SystemLabel().size() + wrapper + static_cast<std::size_t>(length) > SystemMaxBytes) {
                Refuse();
                return;
            }
        }
        const std::string html = FEdit->GetChatHtml();
        // An empty conversion or a missing receiver sends nothing and shows nothing.
        if (html.empty() || !FOnSend) return;
        // For a system notice the label goes in front of the HTML; a room notice is sent as it is.
        FOnSend(FKind == TNoticeKind::System ? SystemLabel() + html : html);
    } catch (const EChatConvertError& error) {
        // A picture that is no emotion: the text stays in the edit.
        WriteLog(error.what());
    }
}

void TfrmNotice::EmotionChosen(const std::string& fileName)
{
    FEdit->InsertImage(EmotionFolderPath(), FromGbk(fileName));
}

void TfrmNotice::btnEmotionClick()
{
    // Without a picker or an emotion button, which the system kind lacks, the click does nothing.
    if (!FPicker || !FEmotionButton) return;
    QPointer<TfrmNotice> self(this);
    // The picker is passed in, not owned, so its receiver is pointed at this dialog again on every
    // click. The QPointer drops a choice that arrives after the dialog is gone. The second
    // argument is ignored.
    FPicker->SetReceiver([self](const std::string& fileName, const std::string&) {
        if (self) self->EmotionChosen(fileName);
    });
    FPicker->ShowAt(QCursor::pos());
}

void TfrmNotice::EditReady()
{
    FEdit->ClearEdit();
    // With no remembered font, the frame gets the font text of the settings parsed from an empty
    // string.
    FFont->SetFontText(FFontText.empty() ? FontTextOf(ParseFontText({})) : FFontText);
    ApplyFontToEdit();
}

void TfrmNotice::FontChanged(const std::string& text)
{
    ApplyFontToEdit();
    // The edit is restyled even when nothing changed. A real change is remembered and written only
    // to an existing config file, under section Font with key RoomNotice or SystemNotice.
    if (text == FFontText) return;
    FFontText = text;
    if (!FConfigPath.isEmpty() && QFileInfo::exists(FConfigPath))
        TIniFile(FConfigPath)
            .WriteString("Font", FKind == TNoticeKind::Room ? "RoomNotice" : "SystemNotice", text);
}

void TfrmNotice::ApplyFontToEdit()
{
    const TFontSettings& font = FFont->Font();
    FEdit->ApplyFont(font.Style(), font.Name, font.Colour, font.Size);
}
