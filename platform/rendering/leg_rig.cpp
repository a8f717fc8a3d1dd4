/*
 * Draws legs as stretched copies of one unit tube. A derived rig's Pose supplies the segments,
 * SegmentMatrix places the tube on each, and Bake writes body and tubes into a single mesh.
 */
#include "platform/rendering/leg_rig.h"

#include <cmath>

#include "platform/rendering/mesh.h"

namespace platform {

// The Y column is the whole axis, not its unit vector, so the tube's y = 1 lands exactly on b. A
// segment from (0,0,0) to (0,2,0) stretches the tube to twice its length while radius alone sets
// its width.
glm::mat4 LegRig::SegmentMatrix(const Segment& s) {
  glm::vec3 axis = s.b - s.a;
  float len = glm::length(axis);
  glm::vec3 y = len > 1e-6f ? axis / len : glm::vec3(0, 1, 0);
  // The helper must not be nearly parallel to the axis, or the cross product would vanish and
  // could not be normalised.
  glm::vec3 helper = std::abs(y.y) < 0.9f ? glm::vec3(0, 1, 0) : glm::vec3(1, 0, 0);
  glm::vec3 x = glm::normalize(glm::cross(y, helper));
  glm::vec3 z = glm::cross(x, y);  // keeps (x, y, z) right-handed: det > 0, windings survive
  glm::mat4 m(1.0f);
  m[0] = glm::vec4(x * s.radius, 0);
  m[1] = glm::vec4(axis, 0);
  m[2] = glm::vec4(z * s.radius, 0);
  m[3] = glm::vec4(s.a, 1);
  return m;
}

const std::shared_ptr<Mesh>& LegRig::SegmentMesh() {
  // A four-sided tube without end caps: legs are thin, and a swarm draws thousands of them.
  static const std::shared_ptr<Mesh> mesh = [] {
    auto m = std::make_shared<Mesh>("LegSegment");
    MeshData& d = m->EditData();
    auto& normals = m->EditNormals();
    for (int end = 0; end < 2; ++end) {
      // Five vertices per ring, the last repeating the first, so side s can use s + 1 without
      // wrapping. Ring 0 is 0..4 and ring 1 is 5..9.
      for (int s = 0; s <= 4; ++s) {
        float a = 1.5707963f * float(s) + 0.7853982f;
        glm::vec3 n(std::cos(a), 0.0f, std::sin(a));
        d.vertices.push_back(n + glm::vec3(0, float(end), 0));
        normals.push_back(n);
      }
    }
    for (uint32_t s = 0; s < 4; ++s) {
      // Outward: (b - a) x (c - a) along the side's normal.
      d.indices.insert(d.indices.end(), {s, s + 5, s + 1, s + 1, s + 5, s + 6});
    }
    m->SetClosed(true);
    m->Finish();
    return m;
  }();
  return mesh;
}

// The legs are appended to the body's arrays, so the body needs one normal and one colour per
// vertex already. `out` must not be the body itself, since its arrays are assigned from the
// body's.
void LegRig::Bake(const Mesh& body, const LegPose& pose, Mesh& out) const {
  MeshData& data = out.EditData();
  auto& normals = out.EditNormals();
  auto& colours = out.EditColours();
  data.vertices.assign(body.data().vertices.begin(), body.data().vertices.end());
  data.indices.assign(body.data().indices.begin(), body.data().indices.end());
  normals.assign(body.normals().begin(), body.normals().end());
  colours.assign(body.colours().begin(), body.colours().end());
  std::vector<Segment> segments;
  Pose(pose, segments);
  const Mesh& unit = *SegmentMesh();
  for (const Segment& s : segments) {
    glm::mat4 m = SegmentMatrix(s);
    // Length and radius scale differently, so normals need the inverse transpose to stay square to
    // the surface.
    glm::mat3 n = glm::transpose(glm::inverse(glm::mat3(m)));
    auto base = static_cast<uint32_t>(data.vertices.size());
    for (size_t i = 0; i < unit.data().vertices.size(); ++i) {
      data.vertices.push_back(glm::vec3(m * glm::vec4(unit.data().vertices[i], 1)));
      normals.push_back(glm::normalize(n * unit.normals()[i]));
      colours.push_back(legColour_);
    }
    for (uint32_t idx : unit.data().indices) data.indices.push_back(base + idx);
  }
  out.SetClosed(true);
  out.Finish();
}

}  // namespace platform
