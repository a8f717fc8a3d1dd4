#pragma once
// Lets a mesh deformer work on an animated body: every drawn frame (DrawnFrames) it bakes the
// body's current pose into one plain mesh, hands that to the deformable as its input and
// schedules the deformation; after all per-frame work it completes the work and applies the
// result. The deformable runs in the manual update mode, driven only from here. The baked mesh
// is made once, on the first drawn frame that has both ends wired, and reused for the
// component's life.

#include <memory>

#include "platform/content.h"
#include "platform/mesh_deformer.h"
#include "platform/rendering.h"
#include "platform/scene.h"

namespace game {

class SkinnedMeshBaker : public platform::Component {
  SINKHOLE_COMPONENT(SkinnedMeshBaker)
 public:
  platform::Weak<platform::SkinnedMeshRenderer> source;
  platform::Weak<platform::Deformable> target;

  SkinnedMeshBaker() = default;
  // A copy makes a mesh of its own.
  SkinnedMeshBaker(const SkinnedMeshBaker& other)
      : Component(other), source(other.source), target(other.target) {}

  static void Fields(platform::FieldList<SkinnedMeshBaker>& f);

  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  void LateUpdate() override;

  // Null until the first frame with both references.
  const std::shared_ptr<platform::Mesh>& bakedMesh() const { return bakedMesh_; }

 private:
  std::shared_ptr<platform::Mesh> bakedMesh_;
};

}  // namespace game
