#pragma once
// Records addressed by index plus generation, the way Box2D names its bodies: a handle names one
// record and reads empty once that record is released, however often its slot is reused later.
// Freed slots are reused last-freed first, and a reused slot's generation moves on.
//
// `Storage` is std::vector where lookups are hot and nobody holds a record across a call that
// may add one; std::deque where a record must stay put while others are added (a tween callback
// that creates tweens, a physics binding that other bindings point at).

#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

namespace platform {

struct SlotHandle {
  uint32_t index = 0;
  uint32_t generation = 0;  // 0 never names a live record

  bool valid() const { return generation != 0; }
  friend bool operator==(SlotHandle, SlotHandle) = default;
};

template <class T, template <class...> class Storage = std::vector>
class SlotPool {
 public:
  // A slot for a new record, which starts as T{}.
  SlotHandle Acquire() {
    uint32_t index;
    if (!free_.empty()) {
      index = free_.back();
      free_.pop_back();
    } else {
      index = static_cast<uint32_t>(slots_.size());
      slots_.emplace_back();
    }
    Slot& slot = slots_[index];
    slot.used = true;
    ++live_;
    return {index, slot.generation};
  }

  // The record a handle names, or null once it was released.
  T* Get(SlotHandle h) {
    if (h.index >= slots_.size()) return nullptr;
    Slot& slot = slots_[h.index];
    return slot.used && slot.generation == h.generation ? &slot.value : nullptr;
  }
  const T* Get(SlotHandle h) const { return const_cast<SlotPool*>(this)->Get(h); }

  // Ends the record: its handles read empty, and the record is reset now (its Reset(), which may
  // keep storage for the next record, or else T{}), so whatever it holds (callbacks and their
  // captures, Bullet objects) goes now rather than at reuse.
  void Release(SlotHandle h) {
    if (Get(h)) Release(h.index);
  }
  void Release(uint32_t index) {
    Slot& slot = slots_[index];
    slot.used = false;
    if (++slot.generation == 0) slot.generation = 1;
    if constexpr (requires(T & t) { t.Reset(); }) {
      slot.value.Reset();
    } else {
      slot.value = T{};
    }
    free_.push_back(index);
    --live_;
  }

  // By slot index, for owners that walk their slots or keep indices of their own.
  T& operator[](uint32_t index) { return slots_[index].value; }
  const T& operator[](uint32_t index) const { return slots_[index].value; }
  bool used(uint32_t index) const { return slots_[index].used; }
  uint32_t generation(uint32_t index) const { return slots_[index].generation; }
  SlotHandle HandleOf(uint32_t index) const { return {index, slots_[index].generation}; }

  // Slots ever made (live or free), the bound for walking them by index.
  uint32_t slotCount() const { return static_cast<uint32_t>(slots_.size()); }
  size_t liveCount() const { return live_; }

  // Forgets every slot: the pool is as new, so the next records take slots 0, 1, 2 ... again in
  // that order whatever was freed before. Handles from before read empty only if their index is
  // never reached again; call it where none can be left (between game sessions).
  void Clear() {
    slots_.clear();
    free_.clear();
    live_ = 0;
  }

 private:
  // The flags first: an owner that walks its slots reads `used` and then the record's first
  // fields, and they share a cache line only when they sit side by side.
  struct Slot {
    uint32_t generation = 1;
    bool used = false;
    T value{};
  };

  Storage<Slot> slots_;
  std::vector<uint32_t> free_;
  size_t live_ = 0;
};

}  // namespace platform
