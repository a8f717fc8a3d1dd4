#pragma once
// Wire guides that components draw over the scene in the debug view, beside the outlines of the
// physics shapes (PhysicsWorld::CollectDebugLines): the radius of a force field, a sensor's
// reach. A component registers one of its methods while it is live; the view calls Collect once
// per drawn frame and every registered method adds its lines through the DebugGuides it is given.
// Registrations follow platform::Event: a destroyed component is skipped and dropped.

#include <cstddef>
#include <vector>

#include <glm/glm.hpp>

#include "platform/event/event.h"
#include "platform/physics/physics_world.h"

namespace platform {

class DebugGuides {
 public:
  template <class T>
  using DrawMethod = void (T::*)(DebugGuides&);

  template <class T>
  static void Add(T* component, DrawMethod<T> draw) {
    Drawers().Add(component, draw);
  }
  template <class T>
  static bool Remove(T* component, DrawMethod<T> draw) {
    return Drawers().Remove(component, draw);
  }
  static size_t drawerCount() { return Drawers().count(); }

  // Appends the lines of every registered drawer to `out`.
  static void Collect(std::vector<DebugLine>& out);

  void Line(glm::vec3 from, glm::vec3 to, glm::vec3 colour);
  // Three great circles, in the world's XY, XZ and YZ planes.
  void WireSphere(glm::vec3 centre, float radius, glm::vec3 colour);
  // A marker for a point: a small three-axis star of half-size `size`.
  void Icon(glm::vec3 at, glm::vec3 colour, float size = 0.25f);

 private:
  explicit DebugGuides(std::vector<DebugLine>& out) : out_(&out) {}
  static Event<DebugGuides&>& Drawers();

  std::vector<DebugLine>* out_;
};

}  // namespace platform
