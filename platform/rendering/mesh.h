#pragma once
// A drawable mesh: the triangles of a MeshData plus what drawing needs on top of them (a normal
// and a colour per vertex). Meshes are shared through shared_ptr: the built-in shapes are made
// once and used by every object that names them; a generated mesh (the cut ground) belongs to
// the one filter that holds it.
//
// Vertex colours carry the parts of a body: rgb is the part's colour and alpha says how much the
// material's colour tints it. Alpha 1 (the default) multiplies by the material colour, so a
// white vertex shows the material colour as it is; alpha 0 keeps the vertex colour untouched
// (black eyes and legs on a body of any colour).
//
// Winding: a triangle (a, b, c) faces the side (b - a) x (c - a) points to. `closed` meshes
// (boxes, spheres, bodies) are drawn with their back faces culled; open ones (planes, discs, the
// ground) from both sides, lit on the side that faces the viewer.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "platform/curve/colour.h"
#include "platform/geometry/mesh_data.h"

namespace platform {

class LegRig;

struct MeshBounds {
  glm::vec3 min{0.0f};
  glm::vec3 max{0.0f};
  glm::vec3 centre() const { return (min + max) * 0.5f; }
  glm::vec3 size() const { return max - min; }
};

class Mesh {
 public:
  explicit Mesh(std::string name = {});
  Mesh(const Mesh& other);
  Mesh& operator=(const Mesh&) = delete;

  // Unique for the process; with `version` it tells a renderer whether its copy is stale.
  uint64_t id() const { return id_; }
  uint32_t version() const { return version_; }

  const std::string& name() const { return name_; }
  const MeshData& data() const { return data_; }
  const std::vector<glm::vec3>& normals() const { return normals_; }
  const std::vector<Colour>& colours() const { return colours_; }
  const MeshBounds& bounds() const { return bounds_; }
  bool closed() const { return closed_; }

  // Replaces the triangles, reusing storage. Normals are made flat per vertex from the triangles
  // around it (area-weighted), colours white.
  void SetData(const MeshData& data);
  // For builders: fill every array, then Finish().
  MeshData& EditData() { return data_; }
  std::vector<glm::vec3>& EditNormals() { return normals_; }
  std::vector<Colour>& EditColours() { return colours_; }
  // Fills missing normals and colours, computes bounds and bumps the version.
  void Finish();
  void SetClosed(bool closed) { closed_ = closed; }
  void RecalculateNormals();

  // Legs on the body (leg_rig.h): drawn posed from its animator, baked with BakeMesh.
  const std::shared_ptr<const LegRig>& rig() const { return rig_; }
  void SetRig(std::shared_ptr<const LegRig> rig) { rig_ = std::move(rig); }

 private:
  uint64_t id_;
  uint32_t version_ = 1;
  std::string name_;
  MeshData data_;
  std::vector<glm::vec3> normals_;
  std::vector<Colour> colours_;
  MeshBounds bounds_;
  bool closed_ = false;
  std::shared_ptr<const LegRig> rig_;
};

}  // namespace platform
