/*
 * Chooses the mesh to draw. A MeshFilter wins even when its mesh is null; otherwise the collider's
 * triangles are copied into a cached mesh, which is refilled only when they differ from the last
 * copy.
 */
#include "platform/rendering/mesh_renderer.h"

#include <cstring>

#include "platform/physics/mesh_collider.h"
#include "platform/scene/game_object.h"

namespace platform {
namespace {

bool SameMesh(const MeshData& a, const MeshData& b) {
  return a.vertices.size() == b.vertices.size() && a.indices.size() == b.indices.size() &&
         std::memcmp(a.indices.data(), b.indices.data(), a.indices.size() * sizeof(uint32_t)) ==
             0 &&
         std::memcmp(a.vertices.data(), b.vertices.data(), a.vertices.size() * sizeof(glm::vec3)) ==
             0;
}

}  // namespace

const Mesh* MeshRenderer::drawnMesh() const {
  if (MeshFilter* filter = GetComponent<MeshFilter>()) return filter->sharedMesh().get();
  MeshCollider* collider = GetComponent<MeshCollider>();
  if (!collider) return nullptr;
  if (!colliderMesh_) colliderMesh_ = std::make_shared<Mesh>("Collider");
  if (!SameMesh(colliderMesh_->data(), collider->mesh())) colliderMesh_->SetData(collider->mesh());
  return colliderMesh_.get();
}

}  // namespace platform
