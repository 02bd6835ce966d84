/*
 * Passes each reply-editor call to a THtmlChatEdit that it creates and tracks through a QPointer.
 */
#include "client/chat/ReplyChatEditor.h"

#include "client/chat/HtmlChatEdit.h"

TReplyChatEditor::TReplyChatEditor(TSecureWebProfile& profile) : FEdit(new THtmlChatEdit(profile)) {}

TReplyChatEditor::~TReplyChatEditor()
{
    // The QPointer is null once the edit has been destroyed, so only a living edit with no parent
    // is deleted here.
    if (FEdit && !FEdit->parent())
        delete FEdit.data();
}

QWidget* TReplyChatEditor::Widget()
{
    return FEdit;
}

void TReplyChatEditor::SetMaxLength(int bytes)
{
    FEdit->SetMaxLength(bytes);
}

void TReplyChatEditor::SetHtml(const std::string& html)
{
    FEdit->SetHtml(html);
}

void TReplyChatEditor::FocusEdit()
{
    FEdit->FocusEdit();
}

int TReplyChatEditor::TextLength()
{
    return FEdit->TextLength();
}

std::string TReplyChatEditor::ReadChatInfo()
{
    return FEdit->ReadChatInfo();
}

void TReplyChatEditor::InsertImage(const QString& folder, const QString& fileName)
{
    FEdit->InsertImage(folder, fileName);
}

void TReplyChatEditor::SetEnterHandler(std::function<void()> handler)
{
    // The edit's sender argument is dropped; with an empty handler Enter does nothing.
    FEdit->OnEnterChat = [handler = std::move(handler)](THtmlChatEdit*) {
        if (handler)
            handler();
    };
}
