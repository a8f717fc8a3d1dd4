#pragma once
// A mesh skinned to bones: each vertex follows up to two bones, blended by weight, from the
// pose the bones had when it was bound (linear blend skinning). The body of a segmented creature
// is a tube bound to a chain of bones, one per segment: a ring swells at every bone and pinches
// between them, the ends are rounded, and the head carries two eyes.
//
// Spaces: the bind mesh lies in the body's own space; a pose is given as each bone's matrix into
// that same space (body world inverse times bone world), so the body may move freely while its
// bones drive the shape.

#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "platform/rendering/mesh.h"

namespace platform {

class BoneSkin {
 public:
  struct Influence {
    uint32_t bone[2] = {0, 0};
    float weight[2] = {1.0f, 0.0f};
  };

  // A tube through the positions of `bindBones` (bone matrices in body space, head first),
  // `radius` thick at the head and thinner towards the tail. One bone makes a ball.
  static std::shared_ptr<const BoneSkin> Tube(const std::vector<glm::mat4>& bindBones,
                                              float radius);

  size_t boneCount() const { return inverseBind_.size(); }
  const Mesh& bindMesh() const { return bind_; }
  const std::vector<Influence>& influences() const { return influences_; }

  // The mesh with the bones at `bones` (body space, boneCount() of them; missing ones stay at
  // their bind pose) into `out`, reusing its storage; normals are made from the posed triangles.
  void Pose(const std::vector<glm::mat4>& bones, Mesh& out) const;

 private:
  BoneSkin() : bind_("Skinned tube") {}

  Mesh bind_;
  std::vector<glm::mat4> inverseBind_;
  std::vector<Influence> influences_;
};

}  // namespace platform
