/*
 * Adapts an HTML chat edit to the reply-editor interface. It makes the edit in the constructor and
 * forwards each call to it. Every call checks the guarded pointer first, so once the edit has been
 * deleted calls do nothing, and reads return 0 or an empty string.
 */
#include "client/room/ReplyChatEdit.h"

#include "client/room/HtmlChatEdit.h"

TReplyChatEdit::TReplyChatEdit(TSecureWebProfile& profile) : FEdit(new THtmlChatEdit(profile))
{
}

TReplyChatEdit::~TReplyChatEdit()
{
    if (FEdit && !FEdit->parent()) delete FEdit.data();
}

QWidget* TReplyChatEdit::Widget()
{
    return FEdit;
}

void TReplyChatEdit::SetMaxLength(int bytes)
{
    if (FEdit) FEdit->SetMaxLength(bytes);
}

void TReplyChatEdit::SetHtml(const std::string& html)
{
    if (FEdit) FEdit->SetHtml(html);
}

void TReplyChatEdit::FocusEdit()
{
    if (FEdit) FEdit->FocusEdit();
}

int TReplyChatEdit::TextLength()
{
    return FEdit ? FEdit->TextLength() : 0;
}

std::string TReplyChatEdit::ReadChatInfo()
{
    return FEdit ? FEdit->ReadChatInfo() : std::string();
}

void TReplyChatEdit::InsertImage(const QString& folder, const QString& fileName)
{
    if (FEdit) FEdit->InsertImage(folder, fileName);
}

void TReplyChatEdit::SetEnterHandler(std::function<void()> handler)
{
    if (!FEdit) return;
    if (!handler) {
        FEdit->OnEnterChat = nullptr;
        return;
    }
    // The edit's callback passes the edit itself. The wrapper drops that argument and calls the
    // stored handler, which is moved into the lambda.
    FEdit->OnEnterChat = [handler = std::move(handler)](THtmlChatEdit*) { handler(); };
}
