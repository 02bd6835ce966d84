/*
 * A modal dialog edits one reply through an IReplyEditor. Prepare stores the emotion-expanded form
 * of the text and puts the raw text in the editor. Shortly after the window shows, a timer focuses
 * the edit and replaces its content with the expanded form. The shared emotion picker is pointed
 * at this dialog when its button is used and unhooked in the destructor. ExecuteReplyInput runs
 * Prepare, exec and Result in that order.
 */
#include "client/pickers/ReplyInputForm.h"

#include "client/pickers/EmotionForm.h"
#include "client/catalogues/EmotionManager.h"
#include "shared/APIUtils.h"
#include "shared/FormatInfo.h"
#include "shared/GbkText.h"

#include <QCursor>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <stdexcept>

TfrmReplyInput::TfrmReplyInput(std::unique_ptr<IReplyEditor> editor, TfrmEmotion* picker, QWidget* parent)
    : QDialog(parent), FEditor(std::move(editor)), FPicker(picker),
      FEmotion(new QPushButton(QString::fromUtf8("表情"), this)),
      FOk(new QPushButton(QString::fromUtf8("确定"), this)),
      FCancel(new QPushButton(QString::fromUtf8("取消"), this))
{
    setWindowTitle(QString::fromUtf8("输入"));
    FEditor->SetMaxLength(kMaxLength);
    // The editor's widget becomes a child of the dialog, so it is laid out and shown with it.
    FEditor->Widget()->setParent(this);
    FEditor->Widget()->setMinimumSize(360, 90);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(FEmotion);
    buttons->addStretch();
    buttons->addWidget(FOk);
    buttons->addWidget(FCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QString::fromUtf8("您最多可以输入 200 字符。"), this));
    layout->addWidget(FEditor->Widget());
    layout->addLayout(buttons);

    // Enter takes the same path as clicking "确定", including the length check.
    FEditor->SetEnterHandler([this] { FOk->click(); });
    connect(FEmotion, &QPushButton::clicked, this, &TfrmReplyInput::EmotionClick);
    connect(FOk, &QPushButton::clicked, this, &TfrmReplyInput::OkClick);
    connect(FCancel, &QPushButton::clicked, this, &TfrmReplyInput::CancelClick);
}

TfrmReplyInput::~TfrmReplyInput()
{
    // The shared picker must not call back into a window that is gone.
    if (FPicker && FPickerUsed)
        FPicker->SetReceiver(nullptr);
}

void TfrmReplyInput::Prepare(const std::string& text)
{
    FExpanded = ExpandEmotions(text);
    // Clearing the result here means a dialog used again cannot return an earlier reply.
    FResult.clear();
    FEditor->SetHtml(text);
}

void TfrmReplyInput::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    QPointer<TfrmReplyInput> self(this);
    // The delayed step checks that the dialog still exists before it touches the editor.
    QTimer::singleShot(kShowDelayMs, this, [self] {
        if (!self)
            return;
        self->FEditor->FocusEdit();
        self->FEditor->SetHtml(self->FExpanded);
    });
}

void TfrmReplyInput::EmotionClick()
{
    if (!FPicker)
        return;
    // Replies may hold every emotion: no VIP check here.
    FPickerUsed = true;
    FPicker->SetReceiver([this](const std::string& fileName, const std::string&) {
        // The picker gives a GBK file name, which is converted for the editor; the tab number is
        // ignored.
        FEditor->InsertImage(EmotionFolderPath(), FromGbk(fileName));
    });
    FPicker->ShowAt(QCursor::pos());
}

void TfrmReplyInput::OkClick()
{
    int length = 0;
    try {
        length = FEditor->TextLength();
        // Up to 200 characters (length < 201) are read. Over that, ReadChatInfo is not called, so
        // the edit keeps its content.
        if (length < kMaxLength + 1)
            FResult = FEditor->ReadChatInfo();
    } catch (const std::exception& error) {
        // A picture that is no emotion: the window stays open with the member's text.
        WriteLog(std::string("TfrmReplyInput: ") + error.what());
        FResult.clear();
        // Returning without accept keeps the dialog open.
        return;
    }
    // An over-long reply shows the warning, and the dialog then closes with an empty result.
    if (length >= kMaxLength + 1) {
        FResult.clear();
        QMessageBox::warning(this, QString::fromUtf8("提示"),
                             QString::fromUtf8("回复限制长度为200字符，您输入的字符数超过了此长度"));
    }
    accept();
}

void TfrmReplyInput::CancelClick()
{
    FResult.clear();
    reject();
}

std::string ExecuteReplyInput(std::unique_ptr<IReplyEditor> editor, TfrmEmotion* picker, QWidget* parent,
                              const std::string& text)
{
    // The dialog lives on the stack, so its destructor unhooks the picker as soon as the result is
    // returned.
    TfrmReplyInput input(std::move(editor), picker, parent);
    input.Prepare(text);
    input.exec();
    return input.Result();
}
