/*
 * Fills the colour-word and reply menus and the reply editing list, and takes an edited list back
 * into the reply catalogue. Each menu fill first clears the menu, including any action group left
 * from an earlier fill. That way every refill starts with a single fresh exclusive group, and the
 * positions stored as data match the current list.
 */
#include "client/pickers/CatalogueMenus.h"

#include "client/catalogues/ColorWordManager.h"
#include "client/catalogues/Reply.h"
#include "client/pickers/ReplyItems.h"
#include "shared/GbkText.h"

#include <QActionGroup>
#include <QMenu>
#include <QTreeWidget>

namespace {

// Menu captions are data: "&" is shown, not taken as a shortcut mark.
QString MenuCaption(std::string_view gbk)
{
    return FromGbk(gbk).replace(QLatin1Char('&'), QLatin1String("&&"));
}

QActionGroup* FreshGroup(QMenu& menu)
{
    menu.clear();
    // clear() removes the actions but not the groups the menu owns, so without this every refill
    // would leave another empty group behind.
    for (QActionGroup* old : menu.findChildren<QActionGroup*>(QString(), Qt::FindDirectChildrenOnly))
        delete old;
    auto* group = new QActionGroup(&menu);
    group->setExclusive(true);
    return group;
}

} // namespace

void FillColorWordMenu(const TColorWordManager& words, QMenu& menu)
{
    QActionGroup* group = FreshGroup(menu);
    int position = 0;
    for (const TColorWord& word : words.ColorWords()) {
        QAction* action = menu.addAction(MenuCaption(word.Name));
        action->setCheckable(true);
        action->setData(position++);
        group->addAction(action);
    }
}

void FillReplyMenu(const TReply& reply, QMenu& menu)
{
    QActionGroup* group = FreshGroup(menu);
    int position = 0;
    for (const std::string& text : reply.Texts()) {
        QAction* action = menu.addAction(MenuCaption(ReplyCaption(text)));
        action->setCheckable(true);
        action->setData(position++);
        group->addAction(action);
    }
    menu.addSeparator();
    // The edit item is neither checkable nor in the group, so choosing it never moves the check
    // mark off the current reply.
    menu.addAction(QString::fromUtf8("编辑回复..."))->setData(kEditRepliesItem);
}

void FillReplyList(const TReply& reply, QTreeWidget& list)
{
    list.clear();
    for (const std::string& text : reply.Texts())
        list.addTopLevelItem(NewReplyItem(text));
}

bool TakeReplyList(TReply& reply, const QTreeWidget& list)
{
    std::vector<std::string> texts;
    // Items are read top to bottom, so the order on screen becomes the reply order. TakeTexts
    // decides whether the result counts as saved.
    for (int i = 0; i < list.topLevelItemCount(); ++i)
        texts.push_back(ReplyItemText(*list.topLevelItem(i)));
    return reply.TakeTexts(std::move(texts));
}
