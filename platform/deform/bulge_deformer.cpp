/*
 * Turns a bulge's world-space settings into a DeformOp in mesh space, and applies such an op to a
 * vertex array. Prepare reads the scene; ApplyBulge sees only the op and the arrays, so it can run
 * on a worker.
 */
#include "platform/deform/bulge_deformer.h"

#include "platform/scene/transform.h"

namespace platform {
namespace {

void ApplyBulge(const DeformOp& op, std::span<glm::vec3> vertices,
                std::span<const glm::vec3> normals) {
  const float r2 = op.radius * op.radius;
  for (size_t i = 0; i < vertices.size(); ++i) {
    glm::vec3 d = vertices[i] - op.centre;
    float dd = glm::dot(d, d);
    // Comparing squares saves the root for vertices outside the radius.
    if (dd >= r2) continue;
    vertices[i] += normals[i] * (op.factor * BulgeDeformer::Falloff(std::sqrt(dd), op.radius));
  }
}

}  // namespace

float BulgeDeformer::Falloff(float distance, float radius) {
  // Ruling out a radius of 0 or less first keeps the division below defined. At half the radius, t
  // = 0.5 and the result is 0.75 * 0.75 = 0.5625.
  if (radius <= 0.0f || distance >= radius) return 0.0f;
  const float t = distance / radius;
  const float k = 1.0f - t * t;
  return k * k;
}

bool BulgeDeformer::Prepare(const glm::mat4& worldToMesh, DeformOp& op) const {
  // False tells the caller to leave this deformer out of the update.
  if (factor == 0.0f || radius <= 0.0f) return false;
  op.apply = &ApplyBulge;
  op.centre = glm::vec3(worldToMesh * glm::vec4(transform().position(), 1.0f));
  // The mesh's space may be scaled; lengths go over with it (the mean of its axes' scales).
  const float scale =
      (glm::length(glm::vec3(worldToMesh[0])) + glm::length(glm::vec3(worldToMesh[1])) +
       glm::length(glm::vec3(worldToMesh[2]))) /
      3.0f;
  op.radius = radius * scale;
  op.factor = factor * scale;
  return true;
}

}  // namespace platform
