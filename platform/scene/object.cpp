/*
 * Ties every Object's lifetime to a registry slot: constructors, the copying one included, acquire
 * one and the destructor releases it. That is what lets Find and weak handles tell a live object
 * from a destroyed one.
 */
#include "platform/scene/object.h"

#include <cstdio>
#include <cstdlib>

#include "platform/core/slot_pool.h"
#include "platform/scene/weak.h"

namespace platform {

ObjectId Object::Register(Object* object) {
  const ObjectId id = TheRegistry().Acquire();
  TheRegistry()[id.index] = object;
  return id;
}

Object::Object() : id_(Register(this)) {}

Object::Object(const Object&) : id_(Register(this)) {}

Object::~Object() {
  TheRegistry().Release(id_);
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
