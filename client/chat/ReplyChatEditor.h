// The chat edit as the reply input's editor.
#pragma once

#include "client/pickers/ReplyInputForm.h"

#include <QPointer>

class THtmlChatEdit;
class TSecureWebProfile;

class TReplyChatEditor : public IReplyEditor {
public:
    explicit TReplyChatEditor(TSecureWebProfile& profile);
    // The edit goes with the window that took its widget; otherwise with this object.
    ~TReplyChatEditor() override;

    THtmlChatEdit& Edit() const { return *FEdit; }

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
