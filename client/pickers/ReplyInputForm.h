// "输入": edits one reply, with emotions, in a modal window.
#pragma once

#include <QDialog>

#include <functional>
#include <memory>
#include <string>

class QPushButton;
class TfrmEmotion;

// What the reply input needs of a chat edit: its widget and the operations of the chat edit
// with the same names. Texts are GBK.
class IReplyEditor {
public:
    virtual ~IReplyEditor() = default;
    virtual QWidget* Widget() = 0;
    virtual void SetMaxLength(int bytes) = 0;
    virtual void SetHtml(const std::string& html) = 0;
    virtual void FocusEdit() = 0;
    // The length of the text ReadChatInfo would give now. Both throw std::exception when a
    // picture of the content cannot become an emotion code; the content then stays.
    virtual int TextLength() = 0;
    // The text with emotion codes; empties the edit.
    virtual std::string ReadChatInfo() = 0;
    virtual void InsertImage(const QString& folder, const QString& fileName) = 0;
    // Enter pressed on a text that may be used.
    virtual void SetEnterHandler(std::function<void()> handler) = 0;
};

class TfrmReplyInput : public QDialog {
    Q_OBJECT
public:
    static constexpr int kMaxLength = 200;
    static constexpr int kShowDelayMs = 100;

    // The picker may be null (no emotion button then does nothing).
    TfrmReplyInput(std::unique_ptr<IReplyEditor> editor, TfrmEmotion* picker, QWidget* parent = nullptr);
    ~TfrmReplyInput() override;

    // Puts the text in the edit; shortly after the window shows, the edit shows its pictures.
    void Prepare(const std::string& text);
    // The reply after "确定", empty after "取消" or a refusal.
    const std::string& Result() const { return FResult; }

    IReplyEditor& Editor() const { return *FEditor; }
    QPushButton* EmotionButton() const { return FEmotion; }
    QPushButton* OkButton() const { return FOk; }
    QPushButton* CancelButton() const { return FCancel; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void EmotionClick();
    void OkClick();
    void CancelClick();

    std::unique_ptr<IReplyEditor> FEditor;
    TfrmEmotion* FPicker;
    bool FPickerUsed = false;
    QPushButton* FEmotion;
    QPushButton* FOk;
    QPushButton* FCancel;
    std::string FExpanded;
    std::string FResult;
};

// Runs the reply input modally for a text and returns its result (the editors' TReplyInput).
std::string ExecuteReplyInput(std::unique_ptr<IReplyEditor> editor, TfrmEmotion* picker, QWidget* parent,
                              const std::string& text);
