#pragma once
// Marks walkable ground for the navigation mesh: a rectangle of `size` (local x by local z)
// centred on `center` in the object's local XZ plane, placed by the object's pose and scale.
// A scene whose objects carry none gets the flat default ground.

#include <glm/glm.hpp>

#include "platform/content/field_list.h"
#include "platform/navigation/nav_mesh_build_settings.h"
#include "platform/navigation/tracked_flag.h"
#include "platform/scene/component.h"

namespace platform {

class NavMeshSurface : public Component {
  SINKHOLE_COMPONENT(NavMeshSurface)
 public:
  glm::vec3 center{0.0f};
  glm::vec2 size{10.0f, 10.0f};

  static void Fields(FieldList<NavMeshSurface>& f);

  // The rectangle in the world, from the object's pose and scale as they are now.
  NavGround Ground() const;

  // While enabled the navigation world counts it towards the scene's mesh.
  void OnEnable() override;
  void OnDisable() override;
  ~NavMeshSurface() override;

 private:
  TrackedFlag tracked_;
};

}  // namespace platform
