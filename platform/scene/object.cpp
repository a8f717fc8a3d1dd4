#include "platform/scene/object.h"

#include <cstdio>
#include <cstdlib>

#include "platform/core/slot_pool.h"
#include "platform/scene/weak.h"

namespace platform {
namespace {

using Registry = SlotPool<Object*>;

// Never freed: objects held by other statics (the scene manager's scenes) may be destroyed at
// exit after a function-local registry would already be gone.
Registry& TheRegistry() {
  static Registry* registry = new Registry;
  return *registry;
}

ObjectId Register(Object* object) {
  const ObjectId id = TheRegistry().Acquire();
  TheRegistry()[id.index] = object;
  return id;
}

}  // namespace

Object::Object() : id_(Register(this)) {}

Object::Object(const Object&) : id_(Register(this)) {}

Object::~Object() {
  TheRegistry().Release(id_);
}

Object* Object::Find(ObjectId id) {
  Object* const* object = TheRegistry().Get(id);
  return object ? *object : nullptr;
}

size_t Object::LiveCount() {
  return TheRegistry().liveCount();
}

void EmptyWeakDereferenced(ObjectId id) {
  std::fprintf(stderr, "a weak handle was dereferenced while empty (slot %u, generation %u)\n",
               id.index, id.generation);
  std::abort();
}

}  // namespace platform
