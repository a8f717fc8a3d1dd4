#pragma once
// A swelling: vertices within `radius` of this object's position are pushed outwards along
// their normals, by `factor` at the centre and smoothly less towards the edge, none beyond it.
// Moving the object moves the swelling over the mesh; `factor` 0 leaves the mesh as it is.

#include "platform/content/field_list.h"
#include "platform/deform/deformer.h"

namespace platform {

class BulgeDeformer : public Deformer {
  SINKHOLE_COMPONENT(BulgeDeformer)
 public:
  // World units of outward push at the centre; negative pinches in.
  float factor = 0.0f;
  // World units.
  float radius = 1.0f;

  static void Fields(FieldList<BulgeDeformer>& f) {
    f.Add("factor", &BulgeDeformer::factor);
    f.Add("radius", &BulgeDeformer::radius).Positive();
  }

  bool Prepare(const glm::mat4& worldToMesh, DeformOp& op) const override;

  // How much of `factor` a vertex gets at `distance` from the centre: 1 there, falling with a
  // flat start and a flat end to 0 at `radius`.
  static float Falloff(float distance, float radius);
};

}  // namespace platform
