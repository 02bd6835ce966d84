/*
 * Keeps the floating private-mic frames in a fixed array of ten slots, each pairing a user id with
 * a guarded pointer to its frame. A slot counts as taken only while its frame pointer is non-null,
 * so a frame destroyed elsewhere frees its slot by itself. Remove, Clear and the destructor all go
 * through Free, which empties the frame and schedules its deletion.
 */
#include "client/mics/PriMicMng.h"

#include "client/mics/FrameAVShow.h"

TPriMicMng::~TPriMicMng()
{
    Clear();
}

int TPriMicMng::Add(uint32_t userId, TframeAVShow* frame)
{
    if (!frame || userId == 0) return AlreadyShown;
    if (SlotOf(userId) >= 0) return AlreadyShown;
    // The scan starts at slot 0, so the lowest free slot is reused first: with slots 0 and 2
    // taken, the next frame lands in slot 1.
    for (int i = 0; i < SlotCount; ++i) {
        TSlot& slot = FSlots[size_t(i)];
        if (slot.Frame) continue;
        slot.UserId = userId;
        slot.Frame = frame;
        return i;
    }
    return Full;
}

void TPriMicMng::Free(TSlot& slot)
{
    if (TframeAVShow* frame = slot.Frame.data()) {
        frame->ClearSlot();
        frame->hide();
        frame->deleteLater();
    }
    slot = TSlot{};
}

bool TPriMicMng::Remove(uint32_t userId)
{
    const int index = SlotOf(userId);
    if (index < 0) return false;
    Free(FSlots[size_t(index)]);
    return true;
}

bool TPriMicMng::Rename(uint32_t userId, const QString& name)
{
    TframeAVShow* frame = Find(userId);
    if (!frame) return false;
    frame->SetMemberName(name);
    return true;
}

void TPriMicMng::Clear()
{
    for (TSlot& slot : FSlots) Free(slot);
}

TframeAVShow* TPriMicMng::Find(uint32_t userId) const
{
    const int index = SlotOf(userId);
    return index < 0 ? nullptr : FSlots[size_t(index)].Frame.data();
}

int TPriMicMng::SlotOf(uint32_t userId) const
{
    if (userId == 0) return -1;
    for (int i = 0; i < SlotCount; ++i)
        if (FSlots[size_t(i)].Frame && FSlots[size_t(i)].UserId == userId) return i;
    return -1;
}

int TPriMicMng::Count() const
{
    int n = 0;
    for (const TSlot& slot : FSlots) n += slot.Frame ? 1 : 0;
    return n;
}
