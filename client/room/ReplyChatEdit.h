// The chat edit as the editor of the reply input window.
#pragma once

#include "client/room/ReplyInputForm.h"

#include <QPointer>

class THtmlChatEdit;
class TSecureWebProfile;

class TReplyChatEdit : public IReplyEditor {
public:
    explicit TReplyChatEdit(TSecureWebProfile& profile);
    // Deletes the edit unless a window has taken it as its child.
    ~TReplyChatEdit() override;

    QWidget* Widget() override;
    void SetMaxLength(int bytes) override;
    void SetHtml(const std::string& html) override;
    void FocusEdit() override;
    int TextLength() override;
    std::string ReadChatInfo() override;
    void InsertImage(const QString& folder, const QString& fileName) override;
    void SetEnterHandler(std::function<void()> handler) override;

private:
    QPointer<THtmlChatEdit> FEdit;
};
