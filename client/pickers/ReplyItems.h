// Items of the reply list view: the caption is the text, and the exact GBK bytes ride along
// so a text that does not survive the trip through Unicode is saved unchanged.
#pragma once

#include <string>

class QTreeWidgetItem;

QTreeWidgetItem* NewReplyItem(const std::string& text);
void SetReplyItemText(QTreeWidgetItem& item, const std::string& text);
std::string ReplyItemText(const QTreeWidgetItem& item);
