// "编辑常用语": edits one reply list in a modal window; "确定" saves it.
#pragma once

#include <QDialog>

#include <functional>
#include <string>

class QPushButton;
class QTreeWidget;
class TReply;

class TfrmReplyEdit : public QDialog {
    Q_OBJECT
public:
    // Asks the member for a reply, starting from a text (empty for a new one); the result is
    // empty when the member cancelled or the text was refused.
    using TReplyInput = std::function<std::string(const std::string& text)>;

    TfrmReplyEdit(TReply& reply, TReplyInput input, QWidget* parent = nullptr);

    QTreeWidget* List() const { return FList; }
    QPushButton* AddButton() const { return FAdd; }
    QPushButton* ModifyButton() const { return FModify; }
    QPushButton* DeleteButton() const { return FDelete; }
    QPushButton* OkButton() const { return FOk; }
    QPushButton* CancelButton() const { return FCancel; }

private:
    void AddClick();
    void ModifyClick();
    void DeleteClick();
    void OkClick();

    TReply& FReply;
    TReplyInput FInput;
    QTreeWidget* FList;
    QPushButton* FAdd;
    QPushButton* FModify;
    QPushButton* FDelete;
    QPushButton* FOk;
    QPushButton* FCancel;
};
