#pragma once
// Meshes made in code, standing in for art. Sizes follow the usual engine primitives: a 1-unit
// cube and sphere, a capsule and cylinder 2 high with radius 0.5 along Y, a disc and a 10 x 10
// plane lying in XZ facing up, a 1 x 1 quad in XY facing -Z (towards a camera that looks +Z),
// and a wedge: a 1-unit cube's upright prism over the triangle with its point at the middle of
// the -Z edge and its base along the +Z edge (a slice of cake or tart, its tip to -Z).
//
// Content names meshes by string (MeshFilter.mesh). Besides the primitives, a program registers
// the meshes of its own things (a game's creatures, say) under names of their own.

#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "platform/rendering/mesh.h"

namespace platform {

class ProceduralMeshes {
 public:
  static std::shared_ptr<Mesh> Box(glm::vec3 size = glm::vec3(1.0f));
  static std::shared_ptr<Mesh> Sphere(float radius = 0.5f, int rings = 12, int segments = 24);
  static std::shared_ptr<Mesh> Capsule(float radius = 0.5f, float height = 2.0f, int rings = 12,
                                       int segments = 24);
  static std::shared_ptr<Mesh> Cylinder(float radius = 0.5f, float height = 2.0f,
                                        int segments = 24);
  static std::shared_ptr<Mesh> Disc(float radius = 0.5f, int segments = 48);
  static std::shared_ptr<Mesh> Plane(glm::vec2 size = glm::vec2(10.0f), int subdivisions = 10);
  static std::shared_ptr<Mesh> Quad();
  static std::shared_ptr<Mesh> Wedge();

  // Names a mesh that `make` builds on first use (replacing one of that name). Register at
  // start-up, before content is checked or loaded: content names are checked against the list.
  static void Register(std::string_view name, std::function<std::shared_ptr<Mesh>()> make);

  // The shared mesh for a name ("Cube", "Sphere", "Capsule", "Cylinder", "Disc", "Plane",
  // "Quad", "Wedge" and every registered one), made on first use; null for an unknown name.
  // Callers must not change it.
  static std::shared_ptr<Mesh> Builtin(std::string_view name);
  // The primitives, then the registered names in the order of registration.
  static const std::vector<std::string_view>& BuiltinNames();
};

}  // namespace platform
