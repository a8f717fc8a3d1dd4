/*
 * Supplies the mesh of an animated body in one of two ways. With bones, a tube is bound to them
 * once and posed again when something has moved; without bones, the named or given mesh is used
 * and its rig, if any, is baked with the animator's pose. Both drawnMesh and BakeMesh ask skin()
 * first, and that decides the way. The mutable members are caches filled by these const calls.
 */
#include "platform/rendering/skinned_mesh_renderer.h"

#include "platform/log.h"
#include "platform/rendering/leg_rig.h"
#include "platform/rendering/procedural_meshes.h"
#include "platform/scene/game_object.h"
#include "platform/scene/transform.h"

namespace platform {

// A mesh set in code stays shared with the original, while a named one is looked up again. The
// skin and pose caches start empty, so the copy binds its own tube.
SkinnedMeshRenderer::SkinnedMeshRenderer(const SkinnedMeshRenderer& other)
    : Renderer(other),
      mesh(other.mesh),
      animator(other.animator),
      bones(other.bones),
      tubeRadius(other.tubeRadius),
      mesh_(other.own_ ? other.mesh_ : nullptr),
      resolved_(other.own_ ? other.resolved_ : std::string()),
      own_(other.own_) {}

void SkinnedMeshRenderer::BonePoses(std::vector<glm::mat4>& out) const {
  const glm::mat4 toBody = transform().worldToLocalMatrix();
  out.resize(bones.size());
  for (size_t i = 0; i < bones.size(); ++i) {
    const Transform* bone = bones[i].Get();
    // From bone space through the world into body space: with no rotation or scale, a body at x =
    // 2 and a bone at x = 5 give an offset of 3. A missing bone sits at the body's origin.
    out[i] = bone ? toBody * bone->localToWorldMatrix() : glm::mat4(1.0f);
  }
}

const BoneSkin* SkinnedMeshRenderer::skin() const {
  if (bones.empty()) return nullptr;
  // A changed number of bones needs a new binding, as the skin holds a fixed count.
  if (!skin_ || skin_->boneCount() != bones.size()) {
    BonePoses(bonePoses_);
    skin_ = BoneSkin::Tube(bonePoses_, tubeRadius);
    // An empty list cannot match bones.size() + 1, so the next drawnMesh poses the new tube.
    posedVersions_.clear();
  }
  return skin_.get();
}

const Mesh* SkinnedMeshRenderer::drawnMesh() const {
  const BoneSkin* tube = skin();
  if (!tube) return sharedMesh().get();
  // Posed again only when the body or a bone has moved since the last pose.
  bool stale = !posed_ || posedVersions_.size() != bones.size() + 1 ||
               posedVersions_[0] != transform().worldVersion();
  for (size_t i = 0; i < bones.size() && !stale; ++i) {
    const Transform* bone = bones[i].Get();
    // Slot 0 belongs to the body, so bone i is at i + 1. A missing bone counts as version 0, here
    // and where the versions are stored.
    stale = posedVersions_[i + 1] != (bone ? bone->worldVersion() : 0);
  }
  if (stale) {
    if (!posed_) posed_ = std::make_unique<Mesh>("Skinned tube");
    // No endless recursion: with a tube, BakeMesh returns before it reaches its own call to
    // drawnMesh.
    BakeMesh(*posed_);
    posedVersions_.resize(bones.size() + 1);
    posedVersions_[0] = transform().worldVersion();
    for (size_t i = 0; i < bones.size(); ++i) {
      const Transform* bone = bones[i].Get();
      posedVersions_[i + 1] = bone ? bone->worldVersion() : 0;
    }
  }
  return posed_.get();
}

const std::shared_ptr<Mesh>& SkinnedMeshRenderer::sharedMesh() const {
  if (!own_ && resolved_ != mesh) {
    // Set before the lookup, so a name that is not found is logged once.
    resolved_ = mesh;
    mesh_ = mesh.empty() ? nullptr : ProceduralMeshes::Builtin(mesh);
    if (!mesh_ && !mesh.empty()) {
      Log::Write("SkinnedMeshRenderer on " + gameObject().name() + ": no built-in mesh named '" +
                 mesh + "'");
    }
  }
  return mesh_;
}

void SkinnedMeshRenderer::SetSharedMesh(std::shared_ptr<Mesh> m) {
  mesh_ = std::move(m);
  own_ = true;
}

Animator* SkinnedMeshRenderer::poseAnimator() const {
  if (Animator* a = animator.Get()) return a;
  return Renderer::poseAnimator();
}

void SkinnedMeshRenderer::BakeMesh(Mesh& out) const {
  if (const BoneSkin* tube = skin()) {
    // Needed even right after skin(), which fills the matrices only when it binds.
    BonePoses(bonePoses_);
    tube->Pose(bonePoses_, out);
    return;
  }
  // Reached only without bones, so this is the shared mesh.
  const Mesh* body = drawnMesh();
  if (!body) {
    // `out` may hold an earlier pose, so each array is emptied.
    out.EditData().Clear();
    out.EditNormals().clear();
    out.EditColours().clear();
    out.Finish();
    return;
  }
  if (const auto& rig = body->rig()) {
    rig->Bake(*body, pose(), out);
    return;
  }
  out.EditData() = body->data();
  out.EditNormals() = body->normals();
  out.EditColours() = body->colours();
  out.SetClosed(body->closed());
  out.Finish();
}

}  // namespace platform
