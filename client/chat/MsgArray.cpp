#include "client/chat/MsgArray.h"

#include <utility>

TMsgArray::TMsgArray(int capacity) : FCapacity(capacity) {}

void TMsgArray::Add(std::string text)
{
    // A list without room keeps nothing rather than failing on the empty list.
    if (FCapacity <= 0) return;
    while (static_cast<int>(FItems.size()) >= FCapacity) FItems.pop_front();
    FItems.push_back(std::move(text));
}
