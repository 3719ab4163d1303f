// The applied-trigger records, one per camera of every open applet object, in a fixed table:
// no allocation on the set path. Applet objects of one plug-in may run on several threads, so
// the choice of a slot is locked; a slot, once found, is used under its applet's own lock.
#include <array>
#include <mutex>

#include "handlers/area/trigger/TriggerGenerator.h"

namespace veko::trigger {
namespace {

struct Slot {
    const design::DesignState* design = nullptr;
    int32_t camera = -1;
    TriggerApplied applied;
};

constexpr size_t kSlots = 64;  // 16 applet objects of four cameras

struct Table {
    std::mutex lock;
    std::array<Slot, kSlots> slots;
    size_t next = 0;  // the slot taken when none is free
};

Table& table() {
    static Table instance;
    return instance;
}

Slot& slotOf(Table& t, const design::DesignState& design, int32_t camera) {
    Slot* free = nullptr;
    for (Slot& slot : t.slots) {
        if (slot.design == &design && slot.camera == camera) return slot;
        if (free == nullptr && slot.design == nullptr) free = &slot;
    }
    if (free == nullptr) {
        free = &t.slots[t.next];
        t.next = (t.next + 1) % kSlots;
    }
    *free = Slot{&design, camera, TriggerApplied{}};
    return *free;
}

}  // namespace

TriggerApplied& triggerApplied(const design::DesignState& design, int32_t camera) {
    Table& t = table();
    const std::lock_guard<std::mutex> guard(t.lock);
    return slotOf(t, design, camera).applied;
}

void resetTriggerApplied(const design::DesignState& design, int32_t camera) {
    Table& t = table();
    const std::lock_guard<std::mutex> guard(t.lock);
    slotOf(t, design, camera).applied = TriggerApplied{};
}

}  // namespace veko::trigger
