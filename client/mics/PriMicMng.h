// The floating private-mic frames: up to ten, each in a slot of a grid three wide beside the
// docked mic column. The list owns the frames it accepted and is the only one that destroys
// them (later, so a frame may ask for its own removal from inside its own handler).
#pragma once

#include <QPoint>
#include <QPointer>

#include <array>
#include <cstdint>

class QString;
class TframeAVShow;

class TPriMicMng {
public:
    static constexpr int SlotCount = 10;
    static constexpr int Columns = 3;
    static constexpr int GridLeft = 248;
    static constexpr int GridTop = 105;
    enum : int { AlreadyShown = -1, Full = -2 };

    TPriMicMng(int frameWidth, int frameHeight) : FFrameWidth(frameWidth), FFrameHeight(frameHeight) {}
    ~TPriMicMng();
    TPriMicMng(const TPriMicMng&) = delete;
    TPriMicMng& operator=(const TPriMicMng&) = delete;

    // The slot the frame now holds, or AlreadyShown / Full: a refused frame stays the caller's.
    int Add(uint32_t userId, TframeAVShow* frame);
    // Empties the member's slot, clears the frame and destroys it; false when not shown.
    bool Remove(uint32_t userId);
    bool Rename(uint32_t userId, const QString& name);
    void Clear();

    TframeAVShow* Find(uint32_t userId) const;
    int SlotOf(uint32_t userId) const;
    TframeAVShow* Slot(int slot) const { return FSlots.at(size_t(slot)).Frame.data(); }
    int Count() const;

    int SlotLeft(int slot) const { return GridLeft + (slot % Columns) * FFrameWidth; }
    int SlotTop(int slot) const { return GridTop + (slot / Columns) * FFrameHeight; }
    QPoint SlotPos(int slot) const { return {SlotLeft(slot), SlotTop(slot)}; }

private:
    struct TSlot {
        uint32_t UserId = 0;
        QPointer<TframeAVShow> Frame;
    };
    void Free(TSlot& slot);

    int FFrameWidth;
    int FFrameHeight;
    std::array<TSlot, SlotCount> FSlots;
};
