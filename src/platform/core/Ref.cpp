/*
 * Hands out handle table slots, reusing freed ones first, and moves a slot's generation on at
 * release so that older Refs stop matching.
 */
#include "platform/core/Ref.h"

uint32_t HandleTable::Acquire(Handled* target) {
    uint32_t index;
    // Slot 0 is reserved, so a freeHead of 0 means the free list is empty.
    if (freeHead != 0) {
        index = freeHead;
        freeHead = slots[index].nextFree;
    } else {
        index = static_cast<uint32_t>(slots.size());
        slots.push_back(Slot{});
    }
    slots[index].target = target;
    slots[index].nextFree = 0;
    ++liveCount;
    return index;
}

void HandleTable::Release(uint32_t index) {
    Slot& slot = slots[index];
    slot.target = nullptr;
    ++slot.generation;
    if (slot.generation == 0) slot.generation = 1;  // 0 never names a live target
    slot.nextFree = freeHead;
    freeHead = index;
    --liveCount;
}
