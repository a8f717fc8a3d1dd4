#pragma once
// Draws the mesh of the MeshFilter on its object with its materials. Without a MeshFilter it
// draws the mesh of the object's MeshCollider, following it as the game replaces it: a cut ground
// is then seen exactly as the bodies collide with it, gap and all.
//
// A ground renderer can show a pit under the gaps of its mesh (pitDepth > 0): dark walls down from
// every open edge and a dark floor (see GroundPit).

#include <memory>

#include "platform/rendering/mesh_filter.h"
#include "platform/rendering/renderer.h"

namespace platform {

class MeshRenderer : public Renderer {
  SINKHOLE_COMPONENT(MeshRenderer)
 public:
  float pitDepthBelow = 0.0f;

  MeshRenderer() = default;
  MeshRenderer(const MeshRenderer& other) : Renderer(other), pitDepthBelow(other.pitDepthBelow) {}

  const Mesh* drawnMesh() const override;
  float pitDepth() const override { return pitDepthBelow; }

  static void Fields(FieldList<MeshRenderer>& f) {
    f.Include<Renderer>();
    f.Add("pitDepth", &MeshRenderer::pitDepthBelow);
  }

 private:
  mutable std::shared_ptr<Mesh> colliderMesh_;
};

}  // namespace platform
