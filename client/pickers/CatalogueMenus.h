// Menus and lists filled from the colour words and the reply lists.
#pragma once

class QMenu;
class QTreeWidget;
class TColorWordManager;
class TReply;

// Clears the menu and adds one checkable item per colour word, in list order, captioned with
// its name; the items are exclusive and carry their position (0-based) as data.
void FillColorWordMenu(const TColorWordManager& words, QMenu& menu);

// Clears the menu and adds one exclusive checkable item per reply, captioned with the reply
// shortened for display and carrying its position as data, then a separator and
// "编辑回复..." carrying -1.
void FillReplyMenu(const TReply& reply, QMenu& menu);
// One item per reply, captioned with the text.
void FillReplyList(const TReply& reply, QTreeWidget& list);
// Replaces the reply list with the items in order and saves it; false when it was not saved.
bool TakeReplyList(TReply& reply, const QTreeWidget& list);

// The data of the "编辑回复..." item of a reply menu.
inline constexpr int kEditRepliesItem = -1;
