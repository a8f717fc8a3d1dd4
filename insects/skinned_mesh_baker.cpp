#include "insects/skinned_mesh_baker.h"

namespace game {

void SkinnedMeshBaker::Fields(platform::FieldList<SkinnedMeshBaker>& f) {
  f.Add("source", &SkinnedMeshBaker::source);
  f.Add("target", &SkinnedMeshBaker::target);
}

void SkinnedMeshBaker::OnEnable() {
  if (platform::Deformable* deformable = target.Get()) {
    deformable->SetUpdateMode(platform::Deformable::UpdateMode::Manual);
  }
}

void SkinnedMeshBaker::Update() {
  platform::SkinnedMeshRenderer* body = source.Get();
  platform::Deformable* deformable = target.Get();
  // The baked body is only ever looked at: with no frame drawn there is nothing to pose it for.
  if (!body || !deformable || !platform::DrawnFrames::on()) return;
  if (!bakedMesh_)
    bakedMesh_ = std::make_shared<platform::Mesh>("Baked " + body->gameObject().name());
  // Written here only, before the work is scheduled; the deformable copies it as it prepares.
  body->BakeMesh(*bakedMesh_);
  deformable->ChangeMesh(bakedMesh_);
  deformable->PreSchedule();
  deformable->Schedule();
}

void SkinnedMeshBaker::LateUpdate() {
  platform::Deformable* deformable = target.Get();
  if (!deformable) return;
  deformable->Complete();
  deformable->ApplyData();
}

void SkinnedMeshBaker::OnDisable() {
  // No work keeps running for a disabled component.
  if (platform::Deformable* deformable = target.Get()) deformable->Complete();
}

}  // namespace game
