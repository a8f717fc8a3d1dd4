#pragma once
// An animated body: a mesh of its own (an insect kind by name, see procedural_meshes.h) whose
// legs its animator poses, or, when it is given bones, a tube skinned to them (a segmented body
// with one bone per segment, see BoneSkin) that follows the bones wherever they move. BakeMesh
// writes the current pose into a plain mesh, for code that deforms the animated shape.

#include <memory>
#include <string>
#include <vector>

#include "platform/rendering/bone_skin.h"
#include "platform/rendering/mesh_filter.h"
#include "platform/rendering/renderer.h"

namespace platform {

class SkinnedMeshRenderer : public Renderer {
  SINKHOLE_COMPONENT(SkinnedMeshRenderer)
 public:
  // Built-in mesh name.
  std::string mesh;
  // The animator that poses it; when empty, the one on this object or its nearest ancestor.
  Weak<Animator> animator;
  // Head first. The tube is bound to them as they stand when it is first asked for.
  std::vector<Weak<Transform>> bones;
  float tubeRadius = 0.4f;

  SkinnedMeshRenderer() = default;
  // A copy binds a tube of its own to its own bones.
  SkinnedMeshRenderer(const SkinnedMeshRenderer& other);

  const std::shared_ptr<Mesh>& sharedMesh() const;
  void SetSharedMesh(std::shared_ptr<Mesh> m);

  const Mesh* drawnMesh() const override;
  Animator* poseAnimator() const override;

  // The body in its current pose, legs included, into `out` (its storage reused). A mesh without
  // a rig is copied as it is; no mesh gives an empty one. A skinned tube is posed from its bones.
  void BakeMesh(Mesh& out) const;
  // The tube's skin, bound on first use; null without bones.
  const BoneSkin* skin() const;

  static void Fields(FieldList<SkinnedMeshRenderer>& f) {
    f.Include<Renderer>();
    f.Add("mesh", &SkinnedMeshRenderer::mesh).OneOf("built-in mesh", &MeshFilter::BuiltinMeshNames);
    f.Add("animator", &SkinnedMeshRenderer::animator);
    f.Add("bones", &SkinnedMeshRenderer::bones);
    f.Add("tubeRadius", &SkinnedMeshRenderer::tubeRadius).Positive();
  }

 private:
  mutable std::shared_ptr<Mesh> mesh_;
  mutable std::string resolved_;
  bool own_ = false;

  // Each bone's matrix into this body's space, as the last pose saw them.
  void BonePoses(std::vector<glm::mat4>& out) const;
  mutable std::shared_ptr<const BoneSkin> skin_;
  mutable std::vector<glm::mat4> bonePoses_;
  mutable std::unique_ptr<Mesh> posed_;
  mutable std::vector<uint64_t> posedVersions_;
};

}  // namespace platform
