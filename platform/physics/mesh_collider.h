#pragma once
// A triangle mesh in the object's local space (scaled by the transform).
//
// On a static object the mesh collides as its triangles, both sides; this is the ground, whose
// mesh can be replaced while the game runs (SetMesh), for instance every physics step while the
// hole moves: the replacement rebuilds only this collider's own search tree and forgets the
// contacts that bodies had with the old mesh, waking those bodies. On a rigid body, or with
// `convex` set, the collider is the convex hull of the mesh's vertices instead.

#include "platform/geometry/mesh_data.h"
#include "platform/physics/collider.h"

namespace platform {

class MeshCollider : public Collider {
  SINKHOLE_COMPONENT(MeshCollider)
 public:
  MeshCollider() = default;
  explicit MeshCollider(MeshData mesh, bool convex = false)
      : mesh_(std::move(mesh)), convex_(convex) {}

  // The mesh itself comes from code (SetMesh); files set the switch.
  static void Fields(FieldList<MeshCollider>& f);

  Kind kind() const override { return Kind::Mesh; }

  const MeshData& mesh() const { return mesh_; }
  // Copies into the collider's own storage, reusing its capacity. Triangles with an index out of
  // range or a vertex that is not finite are skipped, with a line in the log.
  void SetMesh(const MeshData& mesh);
  void SetMesh(MeshData&& mesh);
  // Takes `mesh` and leaves the mesh it replaces there, so that a mesh rebuilt every step is
  // handed over without a copy and its builder keeps reusing the storage of both.
  void SwapMesh(MeshData& mesh);

  bool convex() const { return convex_; }
  void SetConvex(bool convex);

 private:
  void MeshChanged();

  MeshData mesh_;
  bool convex_ = false;
};

}  // namespace platform
