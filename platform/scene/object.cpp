#include "platform/scene/object.h"

#include <vector>

namespace platform {
namespace {

struct Slot {
  Object* object = nullptr;
  uint32_t generation = 1;
};

// Slots are reused through a free list; a reused slot's generation moves on, so old handles to it
// stay empty.
struct Registry {
  std::vector<Slot> slots;
  std::vector<uint32_t> freeList;
  size_t live = 0;

  ObjectId Add(Object* object) {
    uint32_t index;
    if (!freeList.empty()) {
      index = freeList.back();
      freeList.pop_back();
    } else {
      index = static_cast<uint32_t>(slots.size());
      slots.push_back({});
    }
    slots[index].object = object;
    ++live;
    return {index, slots[index].generation};
  }

  void Remove(ObjectId id) {
    Slot& slot = slots[id.index];
    slot.object = nullptr;
    if (++slot.generation == 0) slot.generation = 1;
    freeList.push_back(id.index);
    --live;
  }
};

// Never freed: objects held by other statics (the scene manager's scenes) may be destroyed at
// exit after a function-local registry would already be gone.
Registry& TheRegistry() {
  static Registry* registry = new Registry;
  return *registry;
}

}  // namespace

Object::Object() : id_(TheRegistry().Add(this)) {}

Object::Object(const Object&) : id_(TheRegistry().Add(this)) {}

Object::~Object() { TheRegistry().Remove(id_); }

Object* Object::Find(ObjectId id) {
  const Registry& r = TheRegistry();
  if (id.index >= r.slots.size()) return nullptr;
  const Slot& slot = r.slots[id.index];
  return slot.generation == id.generation ? slot.object : nullptr;
}

size_t Object::LiveCount() { return TheRegistry().live; }

}  // namespace platform
