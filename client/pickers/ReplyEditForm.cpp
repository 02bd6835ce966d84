/*
 * A modal dialog edits a reply list. The list view is filled from the TReply when the dialog
 * opens. Add and Modify take their text from the FInput callback, and Delete only removes list
 * items. Only "确定" writes the list back through TakeReplyList; "取消" rejects without writing it
 * back.
 */
#include "client/pickers/ReplyEditForm.h"

#include "client/pickers/CatalogueMenus.h"
#include "client/catalogues/Reply.h"
#include "client/pickers/ReplyItems.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

TfrmReplyEdit::TfrmReplyEdit(TReply& reply, TReplyInput input, QWidget* parent)
    : QDialog(parent), FReply(reply), FInput(std::move(input)), FList(new QTreeWidget(this)),
      FAdd(new QPushButton(QString::fromUtf8("添加"), this)),
      FModify(new QPushButton(QString::fromUtf8("修改"), this)),
      FDelete(new QPushButton(QString::fromUtf8("删除"), this)),
      FOk(new QPushButton(QString::fromUtf8("确定"), this)),
      FCancel(new QPushButton(QString::fromUtf8("取消"), this))
{
    setWindowTitle(QString::fromUtf8("编辑常用语"));
    FList->setHeaderLabels({QStringLiteral("Content")});
    FList->setColumnWidth(0, 400);
    FList->setRootIsDecorated(false);
    FList->setSelectionMode(QAbstractItemView::SingleSelection);
    FList->setMinimumWidth(420);
    FillReplyList(FReply, *FList);

    auto* buttons = new QHBoxLayout;
    for (QPushButton* button : {FAdd, FModify, FDelete})
        buttons->addWidget(button);
    buttons->addStretch();
    buttons->addWidget(FOk);
    buttons->addWidget(FCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(FList);
    layout->addLayout(buttons);

    FOk->setDefault(true);
    connect(FAdd, &QPushButton::clicked, this, &TfrmReplyEdit::AddClick);
    connect(FModify, &QPushButton::clicked, this, &TfrmReplyEdit::ModifyClick);
    connect(FDelete, &QPushButton::clicked, this, &TfrmReplyEdit::DeleteClick);
    connect(FOk, &QPushButton::clicked, this, &TfrmReplyEdit::OkClick);
    connect(FCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TfrmReplyEdit::AddClick()
{
    // With no input callback, or when the callback returns empty (cancelled or refused), nothing
    // is added.
    const std::string text = FInput ? FInput(std::string()) : std::string();
    if (text.empty())
        return;
    QTreeWidgetItem* item = NewReplyItem(text);
    FList->addTopLevelItem(item);
    // The new item becomes current and selected, so Modify and Delete act on it straight away.
    FList->setCurrentItem(item);
    item->setSelected(true);
}

void TfrmReplyEdit::ModifyClick()
{
    QTreeWidgetItem* item = FList->currentItem();
    // Both current and selected are required, because an item can stay current after its selection
    // is cleared.
    if (!item || !item->isSelected() || !FInput)
        return;
    // ReplyItemText gives the item's exact stored bytes, so an unchanged text goes back to the
    // callback unaltered.
    const std::string text = FInput(ReplyItemText(*item));
    if (text.empty())
        return;
    SetReplyItemText(*item, text);
    item->setSelected(true);
}

void TfrmReplyEdit::DeleteClick()
{
    QTreeWidgetItem* item = FList->currentItem();
    if (!item || !item->isSelected())
        return;
    const int row = FList->indexOfTopLevelItem(item);
    // takeTopLevelItem gives up the list's ownership, so the item is deleted here.
    delete FList->takeTopLevelItem(row);
    const int count = FList->topLevelItemCount();
    if (count == 0) {
        FList->setCurrentItem(nullptr);
        FList->clearSelection();
        return;
    }
    // Selects the row that moved into the gap, or the last row. Deleting row 4 of 5 leaves 4 rows
    // and selects row min(4, 3) = 3.
    QTreeWidgetItem* next = FList->topLevelItem(std::min(row, count - 1));
    FList->setCurrentItem(next);
    next->setSelected(true);
}

void TfrmReplyEdit::OkClick()
{
    // Copies the edited list into the reply before closing; the order of the rows is the order of
    // the list.
    TakeReplyList(FReply, *FList);
    accept();
}
