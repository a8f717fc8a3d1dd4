/*
 * Resolves the mesh to draw lazily: the name is looked up when sharedMesh is called, and again
 * after it changes. Once either setter has run, own_ is true and the name no longer counts.
 * SetMeshData then refills the filter's mesh in place, as long as nobody else holds it.
 */
#include "platform/rendering/mesh_filter.h"

#include "platform/log.h"
#include "platform/rendering/procedural_meshes.h"
#include "platform/scene/game_object.h"

namespace platform {

MeshFilter::MeshFilter(const MeshFilter& other)
    : Component(other), mesh(other.mesh), resolved_(other.resolved_), own_(other.own_) {
  // A copy of a generated mesh is a mesh of its own: rebuilding one must not change the other.
  mesh_ = own_ && other.mesh_ ? std::make_shared<Mesh>(*other.mesh_) : other.mesh_;
}

const std::shared_ptr<Mesh>& MeshFilter::sharedMesh() const {
  if (!own_ && resolved_ != mesh) {
    // Recorded before the lookup, so an unknown name is logged once and not at every call.
    resolved_ = mesh;
    mesh_ = mesh.empty() ? nullptr : ProceduralMeshes::Builtin(mesh);
    if (!mesh_ && !mesh.empty()) {
      Log::Write("MeshFilter on " + gameObject().name() + ": no built-in mesh named '" + mesh +
                 "'");
    }
  }
  return mesh_;
}

std::vector<std::string> MeshFilter::BuiltinMeshNames() {
  std::vector<std::string> names;
  for (std::string_view name : ProceduralMeshes::BuiltinNames()) names.emplace_back(name);
  return names;
}

void MeshFilter::SetSharedMesh(std::shared_ptr<Mesh> m) {
  mesh_ = std::move(m);
  own_ = true;
}

void MeshFilter::SetMeshData(const MeshData& data) {
  // Other holders keep their old triangles: at a use count of 2 the filter starts a new mesh.
  if (!own_ || !mesh_ || mesh_.use_count() > 1) {
    mesh_ = std::make_shared<Mesh>("Generated");
    own_ = true;
  }
  mesh_->SetData(data);
}

}  // namespace platform
