#include "platform/physics/physics.h"

#include <algorithm>
#include <array>

#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/world_impl.h"

namespace platform {
namespace {

glm::vec3 g_gravity(0.0f, -9.81f, 0.0f);
// Bit j of row i: layers i and j collide.
std::array<uint32_t, 32> g_layerMatrix = [] {
  std::array<uint32_t, 32> rows;
  rows.fill(~0u);
  return rows;
}();

// No layer pair ignored: the common case, which spares reading the layers of every pair.
bool g_allLayersCollide = true;

bool ValidLayer(int layer) {
  return layer >= 0 && layer < 32;
}

bool Contains(const std::vector<ObjectId>& list, ObjectId id) {
  return std::find(list.begin(), list.end(), id) != list.end();
}

// A body's switches come in twos and threes (the cutter trades one ground for the other as an
// insect nears the hole): room for a few from the first, so the trades in play do not allocate.
constexpr size_t kFirstSwitches = 8;

void Remember(std::vector<ObjectId>& list, ObjectId id) {
  if (list.capacity() == 0) list.reserve(kFirstSwitches);
  list.push_back(id);
}

}  // namespace

bool AllLayersCollide() {
  return g_allLayersCollide;
}

glm::vec3 Physics::gravity() {
  return g_gravity;
}

void Physics::SetGravity(glm::vec3 gravity) {
  g_gravity = gravity;
}

std::vector<Collider*> Physics::OverlapSphere(glm::vec3 center, float radius, int layerMask,
                                              bool includeTriggers, unsigned bodies,
                                              ColliderFilter filter) {
  std::vector<Collider*> out;
  OverlapSphereNonAlloc(center, radius, out, layerMask, includeTriggers, bodies, filter);
  return out;
}

int Physics::OverlapSphereNonAlloc(glm::vec3 center, float radius, std::vector<Collider*>& results,
                                   int layerMask, bool includeTriggers, unsigned bodies,
                                   ColliderFilter filter) {
  results.clear();
  PhysicsWorld* world = PhysicsWorld::Active();
  if (!world) return 0;
  PhysicsWorldImpl* impl = &world->impl();
  impl->OverlapSphere(center, radius, layerMask, includeTriggers, bodies, filter, results);
  return static_cast<int>(results.size());
}

void Physics::IgnoreCollision(Collider& a, Collider& b, bool ignore) {
  if (&a == &b || GetIgnoreCollision(a, b) == ignore) return;
  if (ignore) {
    Remember(a.ignored_, b.id());
    Remember(b.ignored_, a.id());
  } else {
    std::erase(a.ignored_, b.id());
    std::erase(b.ignored_, a.id());
  }
  // Contacts made under the old switch must go, or a body resting on a ground it now ignores
  // would stay standing on it.
  const auto liveA = PhysicsWorldImpl::LiveOf(a);
  const auto liveB = PhysicsWorldImpl::LiveOf(b);
  if (liveA) liveA.world->RefreshSwitches(*liveA.binding);
  if (liveB) liveB.world->RefreshSwitches(*liveB.binding);
  if (liveA && liveB && liveA.world == liveB.world) liveA.world->IgnoreChanged(a, b);
}

bool Physics::GetIgnoreCollision(const Collider& a, const Collider& b) {
  // Both sides hold the pair; the ground may hold many, a body few.
  return a.ignored_.size() <= b.ignored_.size() ? Contains(a.ignored_, b.id())
                                                : Contains(b.ignored_, a.id());
}

void Physics::IgnoreLayerCollision(int layer1, int layer2, bool ignore) {
  if (!ValidLayer(layer1) || !ValidLayer(layer2)) return;
  if (GetIgnoreLayerCollision(layer1, layer2) == ignore) return;
  const uint32_t bit1 = 1u << layer1;
  const uint32_t bit2 = 1u << layer2;
  auto& m = g_layerMatrix;
  if (ignore) {
    m[static_cast<size_t>(layer1)] &= ~bit2;
    m[static_cast<size_t>(layer2)] &= ~bit1;
  } else {
    m[static_cast<size_t>(layer1)] |= bit2;
    m[static_cast<size_t>(layer2)] |= bit1;
  }
  g_allLayersCollide = std::all_of(m.begin(), m.end(), [](uint32_t row) { return row == ~0u; });
  if (PhysicsWorld* world = PhysicsWorld::Active()) world->impl().ForgetAllContacts();
}

bool Physics::GetIgnoreLayerCollision(int layer1, int layer2) {
  if (!ValidLayer(layer1) || !ValidLayer(layer2)) return false;
  return (g_layerMatrix[static_cast<size_t>(layer1)] & (1u << layer2)) == 0;
}

bool Physics::PairCollides(const Collider& a, const Collider& b) {
  if (a.ignored_.empty() && b.ignored_.empty()) {
    if (g_allLayersCollide) return true;
    const int la = a.layer();
    const int lb = b.layer();
    return !ValidLayer(la) || !ValidLayer(lb) ||
           (g_layerMatrix[static_cast<size_t>(la)] & (1u << lb)) != 0;
  }
  // Runs for every contact of a collider that holds pair switches: the layers are read only when
  // some layer pair is ignored at all.
  if (GetIgnoreCollision(a, b)) return false;
  return g_allLayersCollide || !GetIgnoreLayerCollision(a.layer(), b.layer());
}

}  // namespace platform
