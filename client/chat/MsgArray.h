// The last few fragments a chat view appended, kept so the view can rebuild its page
// from them when it throws the older lines away.
#pragma once

#include <deque>
#include <string>

class TMsgArray {
public:
    explicit TMsgArray(int capacity = 5);

    // When the list is full the oldest text goes first.
    void Add(std::string text);
    void Clear() { FItems.clear(); }
    int Count() const { return static_cast<int>(FItems.size()); }
    int Capacity() const { return FCapacity; }
    const std::string& operator[](int index) const { return FItems[static_cast<std::size_t>(index)]; }

private:
    std::deque<std::string> FItems;
    int FCapacity;
};
