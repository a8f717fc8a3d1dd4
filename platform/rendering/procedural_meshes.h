#pragma once
// Meshes made in code, standing in for art. Sizes follow the usual engine primitives: a 1-unit
// cube and sphere, a capsule and cylinder 2 high with radius 0.5 along Y, a disc and a 10 x 10
// plane lying in XZ facing up, a 1 x 1 quad in XY facing -Z (towards a camera that looks +Z),
// and a wedge: a 1-unit cube's upright prism over the triangle with its point at the middle of
// the -Z edge and its base along the +Z edge (a slice of cake or tart, its tip to -Z).
//
// Insect bodies are about one unit long, head towards +Z, standing on y = 0; their legs are a rig
// (insect_rig.h) that the renderer poses every frame. Kinds: "Ant", "Beetle", "Ladybug", "Bee",
// "Caterpillar" ("Insect" is the beetle). Their body parts are coloured through vertex colours,
// so one material colour per insect type gives each part its shade.

#include <memory>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "platform/rendering/mesh.h"

namespace platform {

struct InsectShape {
  enum class Pattern { Plain, Stripes, Spots };
  enum class Build { Ant, Beetle, Ladybug, Bee, Caterpillar };
  Build build = Build::Beetle;
  Pattern pattern = Pattern::Plain;
};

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
  // The body without legs, with the rig of its legs attached.
  static std::shared_ptr<Mesh> Insect(const InsectShape& shape);

  // The shared mesh for a built-in name ("Cube", "Sphere", "Capsule", "Cylinder", "Disc",
  // "Plane", "Quad", "Wedge" and the insect kinds above), made on first use; null for an unknown
  // name. Callers must not change it.
  static std::shared_ptr<Mesh> Builtin(std::string_view name);
  static const std::vector<std::string_view>& BuiltinNames();
};

}  // namespace platform
