#include "platform/rendering/skinned_mesh_renderer.h"

#include "platform/log.h"
#include "platform/rendering/leg_rig.h"
#include "platform/rendering/procedural_meshes.h"
#include "platform/scene/game_object.h"

namespace platform {

const std::shared_ptr<Mesh>& SkinnedMeshRenderer::sharedMesh() const {
  if (!own_ && resolved_ != mesh) {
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
  const Mesh* body = drawnMesh();
  if (!body) {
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
