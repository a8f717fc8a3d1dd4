#pragma once
// What every drawn body has: its materials, whether it casts a blob shadow, and the mesh to draw
// (from a MeshFilter or its own). A mesh with an insect rig is drawn with its legs posed by the
// animator on its object or above it.

#include <memory>
#include <vector>

#include "platform/animation/animator.h"
#include "platform/content/field_list.h"
#include "platform/rendering/material.h"
#include "platform/rendering/mesh.h"
#include "platform/scene/component.h"

namespace platform {

class Renderer : public Component {
 public:
  // The designer's materials; a null or empty entry draws in plain grey.
  std::vector<Weak<Material>> sharedMaterials;
  bool castShadows = true;

  Renderer() = default;
  Renderer(const Renderer& other);

  void OnEnable() override;
  void OnDisable() override;

  // The first material, or null.
  Material* sharedMaterial() const;
  // The renderer's own copy of the first material, made on first use, so changing it changes
  // only this body. With no material there is a new white one.
  Material& material();
  // Own copies of every material (made on first use), as `material()` does for the first.
  std::vector<Material*> materials();

  // The mesh to draw, or null.
  virtual const Mesh* drawnMesh() const = 0;
  // The animator that poses the mesh's rig: the one on this object or its nearest ancestor.
  virtual Animator* poseAnimator() const;
  LegPose pose() const;
  // The height below the body's mesh to which a ground pit reaches; 0: none (see GroundPit).
  virtual float pitDepth() const { return 0.0f; }

  static void Fields(FieldList<Renderer>& f);

 private:
  Material& OwnCopy(size_t index);
  std::vector<std::unique_ptr<Material>> instances_;
};

}  // namespace platform
