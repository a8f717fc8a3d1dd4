#pragma once
// A deformer changes the shape of a Deformable's mesh. The work runs on a worker thread, which
// must not read the scene, so each deformer hands over a plain record of its settings taken on
// the main thread when the work is prepared (in the mesh's own space), with the function that
// applies such a record to the vertices.

#include <span>

#include <glm/glm.hpp>

#include "platform/scene/component.h"

namespace platform {

struct DeformOp {
  using Apply = void (*)(const DeformOp& op, std::span<glm::vec3> vertices,
                         std::span<const glm::vec3> normals);
  Apply apply = nullptr;
  // Meaning is the deformer's own; all in the mesh's space.
  glm::vec3 centre{0.0f};
  float radius = 0.0f;
  float factor = 0.0f;
};

class Deformer : public Component {
 public:
  static constexpr const char* kTypeName = "Deformer";

  // Main thread: the record for a mesh whose object space the world maps into by `worldToMesh`.
  // False leaves this deformer out of the work this time.
  virtual bool Prepare(const glm::mat4& worldToMesh, DeformOp& op) const = 0;
};

}  // namespace platform
