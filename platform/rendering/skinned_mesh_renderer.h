#pragma once
// An animated body: a mesh of its own (an insect kind by name, see procedural_meshes.h) whose
// legs its animator poses. BakeMesh writes the current pose into a plain mesh, for code that
// deforms the animated shape.

#include <memory>
#include <string>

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

  const std::shared_ptr<Mesh>& sharedMesh() const;
  void SetSharedMesh(std::shared_ptr<Mesh> m);

  const Mesh* drawnMesh() const override { return sharedMesh().get(); }
  Animator* poseAnimator() const override;

  // The body in its current pose, legs included, into `out` (its storage reused). A mesh without
  // a rig is copied as it is; no mesh gives an empty one.
  void BakeMesh(Mesh& out) const;

  static void Fields(FieldList<SkinnedMeshRenderer>& f) {
    f.Include<Renderer>();
    f.Add("mesh", &SkinnedMeshRenderer::mesh).OneOf("built-in mesh", &MeshFilter::BuiltinMeshNames);
    f.Add("animator", &SkinnedMeshRenderer::animator);
  }

 private:
  mutable std::shared_ptr<Mesh> mesh_;
  mutable std::string resolved_;
  bool own_ = false;
};

}  // namespace platform
