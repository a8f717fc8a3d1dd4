/*
 * Builds a striped, swelling tube around a chain of bone matrices once, then bends it to new
 * matrices as often as asked. Tube first lists rings from head to tail, each with its centre,
 * radius, colour and bone weights, then turns them into vertices and triangles and adds the eyes.
 * Vertices, colours and influences are parallel arrays: Pose finds the weights of a vertex by its
 * index, so an entry must go into all three together.
 */
#include "platform/rendering/bone_skin.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/constants.hpp>

namespace platform {
namespace {

constexpr int kSides = 14;
constexpr int kRingsPerSpan = 4;
constexpr int kCapRings = 4;

struct Ring {
  glm::vec3 centre;
  glm::vec3 along;  // direction of travel from head to tail
  float radius;
  BoneSkin::Influence influence;
  Colour colour;
};

// Two axes across `along`, the first as near to up as it can be, so the rings of a lying body
// line up and their seams stay underneath.
void Across(glm::vec3 along, glm::vec3& n, glm::vec3& b) {
  glm::vec3 up(0.0f, 1.0f, 0.0f);
  // Within about 18 degrees of vertical, up and along nearly coincide and the difference below
  // shrinks towards zero, which normalize cannot handle, so z stands in for up.
  if (std::abs(glm::dot(up, along)) > 0.95f) up = glm::vec3(0.0f, 0.0f, 1.0f);
  n = glm::normalize(up - along * glm::dot(up, along));
  // n, b and along form a right-handed set, and the face winding in Tube depends on that order.
  b = glm::cross(along, n);
}

BoneSkin::Influence One(uint32_t bone) {
  BoneSkin::Influence i;
  i.bone[0] = i.bone[1] = bone;
  return i;
}

}  // namespace

std::shared_ptr<const BoneSkin> BoneSkin::Tube(const std::vector<glm::mat4>& bindBones,
                                               float radius) {
  std::shared_ptr<BoneSkin> skin(new BoneSkin());
  const size_t n = bindBones.size();
  // Each bind matrix must be invertible; a bone scaled to zero on one axis would spoil the
  // vertices that follow it.
  for (const glm::mat4& b : bindBones) skin->inverseBind_.push_back(glm::inverse(b));
  if (n == 0) {
    skin->bind_.Finish();
    return skin;
  }
  std::vector<glm::vec3> q;
  for (const glm::mat4& b : bindBones) q.push_back(glm::vec3(b[3]));

  // Thickest at the head, a third thinner at the tail, and swelling at each segment.
  const float last = static_cast<float>(std::max<size_t>(n - 1, 1));
  // The cosine is 1 at a whole s, which is a bone, and -1 midway. With radius 1 and three bones,
  // last is 2: s = 0 gives 1, s = 0.5 gives 0.925 * 0.72 = 0.67, and s = 2 gives 0.7.
  auto radiusAt = [&](float s) {
    return radius * (1.0f - 0.3f * s / last) * (0.86f + 0.14f * std::cos(glm::two_pi<float>() * s));
  };
  const Colour band(0.82f, 0.82f, 0.78f, 1.0f);
  auto colourAt = [&](float s) {
    return Colour::Lerp(Colour::White(), band, 0.5f - 0.5f * std::cos(glm::two_pi<float>() * s));
  };

  // A single bone has no neighbour to point away from, so the z axis of its matrix says where the
  // head faces.
  glm::vec3 headward = n > 1 ? q[0] - q[1] : glm::vec3(bindBones[0][2]);
  headward = glm::length(headward) > 1e-6f ? glm::normalize(headward) : glm::vec3(0, 0, 1);
  glm::vec3 tailward = n > 1 ? q[n - 1] - q[n - 2] : -headward;
  tailward = glm::length(tailward) > 1e-6f ? glm::normalize(tailward) : -headward;

  std::vector<Ring> rings;
  const float headRadius = radiusAt(0.0f);
  // These rings run from near the tip back to the first bone, at 67.5, 45 and 22.5 degrees. The
  // ring at 0 degrees is added after this loop, and one at 90 degrees would have no radius, so a
  // single tip vertex takes its place.
  for (int j = kCapRings - 1; j >= 1; --j) {
    float a = glm::half_pi<float>() * static_cast<float>(j) / kCapRings;
    rings.push_back({q[0] + headward * (headRadius * std::sin(a)), -headward,
                     headRadius * std::cos(a), One(0), Colour::White()});
  }
  for (size_t i = 0; i + 1 < n; ++i) {
    glm::vec3 along = q[i + 1] - q[i];
    along = glm::length(along) > 1e-6f ? glm::normalize(along) : tailward;
    // k stops short of the next bone, whose ring comes from the next span or the tail, so no ring
    // is doubled. At k = 1 the weights are 0.75 and 0.25.
    for (int k = 0; k < kRingsPerSpan; ++k) {
      float f = static_cast<float>(k) / kRingsPerSpan;
      Influence inf;
      inf.bone[0] = static_cast<uint32_t>(i);
      inf.bone[1] = static_cast<uint32_t>(i + 1);
      inf.weight[0] = 1.0f - f;
      inf.weight[1] = f;
      float s = static_cast<float>(i) + f;
      rings.push_back({glm::mix(q[i], q[i + 1], f), along, radiusAt(s), inf, colourAt(s)});
    }
  }
  const float tailRadius = radiusAt(last);
  // With one bone the span loop adds nothing and this ring is the equator of the ball.
  // radiusAt(last) would then be 0.7 of the head's radius, so the head's radius is used to keep
  // both halves equal.
  rings.push_back({q[n - 1], tailward, n > 1 ? tailRadius : headRadius,
                   One(static_cast<uint32_t>(n - 1)), colourAt(last)});
  for (int j = 1; j < kCapRings; ++j) {
    float a = glm::half_pi<float>() * static_cast<float>(j) / kCapRings;
    float r = n > 1 ? tailRadius : headRadius;
    rings.push_back({q[n - 1] + tailward * (r * std::sin(a)), tailward, r * std::cos(a),
                     One(static_cast<uint32_t>(n - 1)), Colour::White()});
  }

  MeshData& data = skin->bind_.EditData();
  std::vector<Colour>& colours = skin->bind_.EditColours();
  auto addVertex = [&](glm::vec3 p, const Influence& inf, Colour c) {
    data.vertices.push_back(p);
    colours.push_back(c);
    skin->influences_.push_back(inf);
    return static_cast<uint32_t>(data.vertices.size() - 1);
  };
  const uint32_t headTip = addVertex(q[0] + headward * headRadius, One(0), Colour::White());
  const uint32_t firstRing = static_cast<uint32_t>(data.vertices.size());
  for (const Ring& r : rings) {
    glm::vec3 nAxis, bAxis;
    Across(r.along, nAxis, bAxis);
    for (int j = 0; j < kSides; ++j) {
      float phi = glm::two_pi<float>() * static_cast<float>(j) / kSides;
      addVertex(r.centre + r.radius * (std::cos(phi) * nAxis + std::sin(phi) * bAxis), r.influence,
                r.colour);
    }
  }
  const float tipRadius = n > 1 ? tailRadius : headRadius;
  const uint32_t tailTip = addVertex(q[n - 1] + tailward * tipRadius,
                                     One(static_cast<uint32_t>(n - 1)), Colour::White());

  // Faces wind so that (b - a) x (c - a) points out of the tube.
  auto ringVertex = [&](size_t ring, int side) {
    return firstRing + static_cast<uint32_t>(ring * kSides + static_cast<size_t>(side % kSides));
  };
  for (int j = 0; j < kSides; ++j) {
    data.indices.insert(data.indices.end(), {headTip, ringVertex(0, j + 1), ringVertex(0, j)});
  }
  for (size_t r = 0; r + 1 < rings.size(); ++r) {
    for (int j = 0; j < kSides; ++j) {
      uint32_t a = ringVertex(r, j), c = ringVertex(r, j + 1);
      uint32_t b = ringVertex(r + 1, j), d = ringVertex(r + 1, j + 1);
      data.indices.insert(data.indices.end(), {a, c, b, c, d, b});
    }
  }
  const size_t lastRing = rings.size() - 1;
  for (int j = 0; j < kSides; ++j) {
    data.indices.insert(data.indices.end(),
                        {ringVertex(lastRing, j), ringVertex(lastRing, j + 1), tailTip});
  }

  // Two black eyes on the head, looking ahead and a little up; untinted by the material.
  glm::vec3 up, side;
  Across(-headward, up, side);
  for (float s : {-1.0f, 1.0f}) {
    // The centre lies about 0.9 head radii from the first bone and the eye's own radius is 0.24 of
    // the head's, so each eye is partly sunk in the head and partly stands out.
    const glm::vec3 centre = q[0] + headward * (headRadius * 0.62f) + up * (headRadius * 0.5f) +
                             side * (s * headRadius * 0.42f);
    const float er = headRadius * 0.24f;
    const uint32_t top = addVertex(centre + up * er, One(0), Colour(0.05f, 0.05f, 0.05f, 0.0f));
    const uint32_t base = static_cast<uint32_t>(data.vertices.size());
    constexpr int kEyeSides = 8;
    for (int j = 0; j < kEyeSides; ++j) {
      float phi = glm::two_pi<float>() * static_cast<float>(j) / kEyeSides;
      addVertex(centre + er * (std::cos(phi) * headward + std::sin(phi) * side), One(0),
                Colour(0.05f, 0.05f, 0.05f, 0.0f));
    }
    const uint32_t bottom = addVertex(centre - up * er, One(0), Colour(0.05f, 0.05f, 0.05f, 0.0f));
    for (int j = 0; j < kEyeSides; ++j) {
      uint32_t a = base + static_cast<uint32_t>(j);
      uint32_t b = base + static_cast<uint32_t>((j + 1) % kEyeSides);
      data.indices.insert(data.indices.end(), {top, a, b, bottom, b, a});
    }
  }

  skin->bind_.SetClosed(true);
  skin->bind_.Finish();
  return skin;
}

void BoneSkin::Pose(const std::vector<glm::mat4>& bones, Mesh& out) const {
  const std::vector<glm::vec3>& rest = bind_.data().vertices;
  MeshData& data = out.EditData();
  data.vertices.resize(rest.size());
  data.indices.assign(bind_.data().indices.begin(), bind_.data().indices.end());
  auto skinning = [&](uint32_t bone) {
    // A bone beyond the end of bones gets its bind matrix back, so the product is the identity up
    // to rounding and its vertices stay put.
    glm::mat4 pose = bone < bones.size() ? bones[bone] : glm::inverse(inverseBind_[bone]);
    return pose * inverseBind_[bone];
  };
  // The skinning matrix per bone once, not per vertex.
  thread_local std::vector<glm::mat4> matrices;
  // The buffer outlives the call and may hold another skin's matrices, so it is sized for this
  // skin and each entry is overwritten before the vertex loop reads it.
  matrices.resize(inverseBind_.size());
  for (uint32_t b = 0; b < inverseBind_.size(); ++b) matrices[b] = skinning(b);
  for (size_t v = 0; v < rest.size(); ++v) {
    const Influence& inf = influences_[v];
    const glm::vec4 p(rest[v], 1.0f);
    glm::vec4 posed = inf.weight[0] * (matrices[inf.bone[0]] * p);
    if (inf.weight[1] > 0.0f) posed += inf.weight[1] * (matrices[inf.bone[1]] * p);
    data.vertices[v] = glm::vec3(posed);
  }
  out.EditColours().assign(bind_.colours().begin(), bind_.colours().end());
  out.EditNormals().clear();
  out.SetClosed(true);
  out.Finish();
}

}  // namespace platform
