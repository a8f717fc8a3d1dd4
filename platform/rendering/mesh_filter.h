#pragma once
// Holds the mesh a MeshRenderer on the same object draws: a built-in shape named by the designer
// ("Cube", "Ant", ... see procedural_meshes.h), or a mesh set in code. SetMeshData gives the
// filter a mesh of its own (the cut ground, rebuilt as the hole moves) and never changes a shared
// built-in one.

#include <memory>
#include <string>
#include <vector>

#include "platform/content/field_list.h"
#include "platform/geometry/mesh_data.h"
#include "platform/rendering/mesh.h"
#include "platform/scene/component.h"

namespace platform {

class MeshFilter : public Component {
  SINKHOLE_COMPONENT(MeshFilter)
 public:
  // Built-in mesh name; read when the mesh is first asked for.
  std::string mesh;

  MeshFilter() = default;
  MeshFilter(const MeshFilter& other);

  // The mesh drawn, or null (no name, an unknown name, nothing set).
  const std::shared_ptr<Mesh>& sharedMesh() const;
  void SetSharedMesh(std::shared_ptr<Mesh> mesh);
  // Copies the triangles into the filter's own mesh (made on first use); normals from the
  // triangles, white vertex colours.
  void SetMeshData(const MeshData& data);

  static void Fields(FieldList<MeshFilter>& f) {
    f.Add("mesh", &MeshFilter::mesh).OneOf("built-in mesh", &MeshFilter::BuiltinMeshNames);
  }
  // The names a file may give `mesh`.
  static std::vector<std::string> BuiltinMeshNames();

 private:
  mutable std::shared_ptr<Mesh> mesh_;
  mutable std::string resolved_;  // the name mesh_ was made from
  bool own_ = false;
};

}  // namespace platform
