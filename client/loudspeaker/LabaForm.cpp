/*
 * Builds the loudspeaker window around an HTML chat edit, a hidden font frame and two radio
 * buttons that choose the kind. Sending goes through three callbacks: CanSend gates it, OnSendLaba
 * receives the GBK HTML, and OnWarning shows the over-length box. When the edit's page is ready it
 * is cleared and takes the stored font; font changes update the shared font text and the
 * configuration file. Emotion pictures come from the shared picker, which is pointed at this
 * window on each click.
 */
#include "client/loudspeaker/LabaForm.h"

#include "client/chat/ChatText.h"
#include "client/pickers/EmotionForm.h"
#include "client/catalogues/EmotionManager.h"
#include "client/chat/FontFrame.h"
#include "client/chat/HtmlChatEdit.h"
#include "engine/ClientEngineInf.h"
#include "shared/APIUtils.h"
#include "shared/GbkText.h"
#include "shared/IniFile.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// The edit always writes in 10 points, whatever size the font text keeps.
constexpr int LabaFontSize = 10;

const QString LabaPrice = QStringLiteral("发送小喇叭，每条将扣除2000金币");
const QString WorldLabaPrice = QStringLiteral("发送世界喇叭，每条将扣除30000金币");

}  // namespace

void SendLaba(IClientEngine* engine, const std::string& html, bool world)
{
    // The kind goes through LabaKind, so the engine gets 1 for a world loudspeaker and 0
    // otherwise.
    if (engine) engine->SendLoudspeaker(html.c_str(), LabaKind(world));
}

TfrmLaba::TfrmLaba(TSecureWebProfile& profile, std::string& labaFont, QString configPath, TfrmEmotion* picker,
                   QWidget* parent)
    : QWidget(parent, Qt::Window),
      OnWarning([this](const QString& text, const QString& caption) {
          QMessageBox::warning(this, caption, text);
      }),
      FLabaFont(labaFont),
      FConfigPath(std::move(configPath)),
      FPicker(picker),
      FEdit(new THtmlChatEdit(profile, this)),
      FFont(new TframeFont(this)),
      FFontButton(new QPushButton(QStringLiteral("字体"), this)),
      FEmotionButton(new QPushButton(QStringLiteral("表情"), this)),
      FSendButton(new QPushButton(QStringLiteral("发送喇叭"), this)),
      FLaba(new QRadioButton(QStringLiteral("小喇叭"), this)),
      FWorldLaba(new QRadioButton(QStringLiteral("世界喇叭"), this)),
      FPrice(new QLabel(LabaPrice, this))
{
    setWindowTitle(QStringLiteral("小喇叭"));
    setObjectName(QStringLiteral("frmLaba"));

    FEdit->SetMaxLength(LabaMaxLength);
    FEdit->setMinimumHeight(80);
    // The size box is hidden because ApplyFontToEdit always uses LabaFontSize, whatever size the
    // font text holds.
    FFont->cmbFontSize()->hide();
    FFont->hide();
    FLaba->setChecked(true);
    auto* kinds = new QButtonGroup(this);
    kinds->addButton(FLaba);
    kinds->addButton(FWorldLaba);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(FFontButton);
    buttons->addWidget(FEmotionButton);
    buttons->addWidget(FLaba);
    buttons->addWidget(FWorldLaba);
    buttons->addStretch();
    buttons->addWidget(FSendButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(FEdit, 1);
    layout->addWidget(FFont);
    layout->addLayout(buttons);
    layout->addWidget(FPrice);
    resize(420, 200);

    connect(FFontButton, &QPushButton::clicked, this, [this] { FFont->setVisible(FFont->isHidden()); });
    connect(FEmotionButton, &QPushButton::clicked, this, &TfrmLaba::btnEmotionClick);
    connect(FSendButton, &QPushButton::clicked, this, &TfrmLaba::SendAction);
    // A click on either kind shows its price, even on the kind already chosen.
    connect(FLaba, &QRadioButton::clicked, this, [this] { FPrice->setText(LabaPrice); });
    connect(FWorldLaba, &QRadioButton::clicked, this, [this] { FPrice->setText(WorldLabaPrice); });

    FEdit->OnEnterChat = [this](THtmlChatEdit*) { SendAction(); };
    FEdit->OnNavigateComplete2 = [this](THtmlChatEdit*) { EditReady(); };
    FEdit->OnWarning = [this](const QString& text, const QString& caption) {
        if (OnWarning) OnWarning(text, caption);
    };
    FFont->OnChangeFont = [this](const std::string& text) { FontChanged(text); };
}

void TfrmLaba::SendAction()
{
    try {
        // Length is checked before CanSend, so an over-long message warns even when the room
        // cannot send; in both cases the text stays in the edit.
        if (FEdit->TextLength() > LabaMaxLength) {
            if (OnWarning) OnWarning(QStringLiteral("您输入的字数超过最大字符限制！"), QStringLiteral("提示"));
            return;
        }
        if (CanSend && !CanSend()) return;
        const bool world = FWorldLaba->isChecked();
        const std::string html = FEdit->GetChatHtml();
        // An empty conversion, or no OnSendLaba, sends nothing.
        if (!html.empty() && OnSendLaba) OnSendLaba(html, world);
    } catch (const EChatConvertError& error) {
        // A picture that is no emotion: the message stays in the edit.
        WriteLog(error.what());
    }
}

void TfrmLaba::EmotionChosen(const std::string& fileName)
{
    FEdit->InsertImage(EmotionFolderPath(), FromGbk(fileName));
}

void TfrmLaba::btnEmotionClick()
{
    if (!FPicker) return;
    // The receiver holds a QPointer, so a picture chosen after this window is destroyed is
    // dropped; each click replaces whatever receiver the picker had.
    QPointer<TfrmLaba> self(this);
    FPicker->SetReceiver([self](const std::string& fileName, const std::string&) {
        if (self) self->EmotionChosen(fileName);
    });
    FPicker->ShowAt(FEmotionButton->mapToGlobal(QPoint(0, FEmotionButton->height())));
}

void TfrmLaba::EditReady()
{
    // Runs when the edit's page has loaded: the edit is emptied, and the stored font text is put
    // into the frame and applied to the edit.
    FEdit->ClearEdit();
    FFont->SetFontText(FLabaFont);
    ApplyFontToEdit();
}

void TfrmLaba::FontChanged(const std::string& text)
{
    ApplyFontToEdit();
    // The edit takes the font even when the text is unchanged; only a real change updates the
    // shared text and the file, and the file is written only if it already exists.
    if (text == FLabaFont) return;
    FLabaFont = text;
    if (QFileInfo::exists(FConfigPath)) TIniFile(FConfigPath).WriteString("Font", "Laba", text);
}

void TfrmLaba::ApplyFontToEdit()
{
    const TFontSettings& font = FFont->Font();
    FEdit->ApplyFont(font.Style(), font.Name, font.Colour, LabaFontSize);
}
