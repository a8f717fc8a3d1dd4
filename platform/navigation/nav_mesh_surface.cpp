/*
 * Lists a walkable rectangle with its scene's navigation world and gives its world-space corners
 * when a mesh is built or its sources are compared.
 */
#include "platform/navigation/nav_mesh_surface.h"

#include "platform/navigation/navigation_world.h"
#include "platform/scene/scene.h"
#include "platform/scene/transform.h"

namespace platform {

void NavMeshSurface::OnEnable() {
  tracked_.on = true;
  NavigationWorld::Of(gameObject().scene())
      .Track(NavigationWorld::Of(gameObject().scene()).surfaces_, this, true);
}

void NavMeshSurface::OnDisable() {
  tracked_.on = false;
  NavigationWorld::Of(gameObject().scene())
      .Track(NavigationWorld::Of(gameObject().scene()).surfaces_, this, false);
}

NavMeshSurface::~NavMeshSurface() {
  // The flag skips the scene lookup when the surface was already disabled.
  if (tracked_.on) OnDisable();
}

void NavMeshSurface::Fields(FieldList<NavMeshSurface>& f) {
  f.Add("center", &NavMeshSurface::center);
  f.Add("size", &NavMeshSurface::size).Range(0, 400);
}

NavGround NavMeshSurface::Ground() const {
  const Transform& t = transform();
  const glm::vec2 h = size * 0.5f;
  NavGround g;
  // The corners must run around the rectangle, since the builder splits it into 0-1-2 and 0-2-3;
  // size.y is the extent along local z.
  g.corners = {t.TransformPoint(center + glm::vec3(-h.x, 0, -h.y)),
               t.TransformPoint(center + glm::vec3(h.x, 0, -h.y)),
               t.TransformPoint(center + glm::vec3(h.x, 0, h.y)),
               t.TransformPoint(center + glm::vec3(-h.x, 0, h.y))};
  return g;
}

}  // namespace platform
