#include "platform/physics/triangle_mesh_shape.h"

#include <algorithm>
#include <cmath>

namespace platform {
namespace {

constexpr int32_t kLeafSize = 4;

bool Overlaps(const btVector3& lo0, const btVector3& hi0, const btVector3& lo1,
              const btVector3& hi1) {
  return lo0.x() <= hi1.x() && lo1.x() <= hi0.x() && lo0.y() <= hi1.y() && lo1.y() <= hi0.y() &&
         lo0.z() <= hi1.z() && lo1.z() <= hi0.z();
}

}  // namespace

TriangleMeshShape::TriangleMeshShape() : lo_(0, 0, 0), hi_(0, 0, 0), scaling_(1, 1, 1) {
  // Bullet casts its own mesh types to their classes in ray and sweep tests; this type is one it
  // only ever reaches through the generic concave interface.
  m_shapeType = FAST_CONCAVE_MESH_PROXYTYPE;
}

size_t TriangleMeshShape::Assign(const MeshData& mesh, const btVector3& scale) {
  triangles_.clear();
  size_t skipped = 0;
  const size_t vertexCount = mesh.vertices.size();
  const size_t count = mesh.indices.size() / 3;
  triangles_.reserve(count);
  for (size_t t = 0; t < count; ++t) {
    Triangle tri;
    bool ok = true;
    for (int k = 0; k < 3 && ok; ++k) {
      uint32_t i = mesh.indices[t * 3 + static_cast<size_t>(k)];
      if (i >= vertexCount) {
        ok = false;
        break;
      }
      const glm::vec3& p = mesh.vertices[i];
      if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) {
        ok = false;
        break;
      }
      tri.v[k] = btVector3(p.x, p.y, p.z) * scale;
    }
    if (!ok) {
      ++skipped;
      continue;
    }
    tri.lo = tri.v[0];
    tri.hi = tri.v[0];
    for (int k = 1; k < 3; ++k) {
      tri.lo.setMin(tri.v[k]);
      tri.hi.setMax(tri.v[k]);
    }
    tri.index = static_cast<int>(t);
    triangles_.push_back(tri);
  }
  Build();
  return skipped;
}

void TriangleMeshShape::Build() {
  nodes_.clear();
  if (triangles_.empty()) {
    lo_.setZero();
    hi_.setZero();
    return;
  }
  nodes_.reserve(2 * (triangles_.size() / kLeafSize + 1));
  BuildRange(0, static_cast<int32_t>(triangles_.size()));
  lo_ = nodes_[0].lo;
  hi_ = nodes_[0].hi;
}

int32_t TriangleMeshShape::BuildRange(int32_t first, int32_t count) {
  const int32_t self = static_cast<int32_t>(nodes_.size());
  nodes_.push_back({});
  btVector3 lo = triangles_[static_cast<size_t>(first)].lo;
  btVector3 hi = triangles_[static_cast<size_t>(first)].hi;
  btVector3 clo = (lo + hi) * 0.5f;
  btVector3 chi = clo;
  for (int32_t i = first + 1; i < first + count; ++i) {
    const Triangle& t = triangles_[static_cast<size_t>(i)];
    lo.setMin(t.lo);
    hi.setMax(t.hi);
    btVector3 c = (t.lo + t.hi) * 0.5f;
    clo.setMin(c);
    chi.setMax(c);
  }
  nodes_[static_cast<size_t>(self)].lo = lo;
  nodes_[static_cast<size_t>(self)].hi = hi;
  if (count <= kLeafSize) {
    nodes_[static_cast<size_t>(self)].first = first;
    nodes_[static_cast<size_t>(self)].count = count;
    return self;
  }
  // Median split on the axis along which the triangle centres spread most.
  const int axis = (chi - clo).maxAxis();
  const int32_t half = count / 2;
  auto begin = triangles_.begin() + first;
  std::nth_element(begin, begin + half, begin + count,
                   [axis](const Triangle& a, const Triangle& b) {
                     return a.lo[axis] + a.hi[axis] < b.lo[axis] + b.hi[axis];
                   });
  BuildRange(first, half);
  const int32_t right = BuildRange(first + half, count - half);
  nodes_[static_cast<size_t>(self)].first = right;
  nodes_[static_cast<size_t>(self)].count = 0;
  return self;
}

void TriangleMeshShape::processAllTriangles(btTriangleCallback* callback, const btVector3& aabbMin,
                                            const btVector3& aabbMax) const {
  if (nodes_.empty()) return;
  int32_t stack[64];
  int depth = 0;
  stack[depth++] = 0;
  btVector3 v[3];
  while (depth > 0) {
    const Node& node = nodes_[static_cast<size_t>(stack[--depth])];
    if (!Overlaps(node.lo, node.hi, aabbMin, aabbMax)) continue;
    if (node.count > 0) {
      for (int32_t i = node.first; i < node.first + node.count; ++i) {
        const Triangle& t = triangles_[static_cast<size_t>(i)];
        if (!Overlaps(t.lo, t.hi, aabbMin, aabbMax)) continue;
        v[0] = t.v[0];
        v[1] = t.v[1];
        v[2] = t.v[2];
        callback->processTriangle(v, 0, t.index);
      }
    } else {
      const int32_t self = static_cast<int32_t>(&node - nodes_.data());
      // Median splits keep the depth at log2 of the leaf count, far below the stack's size.
      stack[depth++] = node.first;
      stack[depth++] = self + 1;
    }
  }
}

void TriangleMeshShape::getAabb(const btTransform& t, btVector3& aabbMin,
                                btVector3& aabbMax) const {
  btVector3 halfExtents = (hi_ - lo_) * 0.5f;
  btVector3 center = (hi_ + lo_) * 0.5f;
  btMatrix3x3 basis = t.getBasis().absolute();
  btVector3 c = t(center);
  btVector3 e(basis[0].dot(halfExtents), basis[1].dot(halfExtents), basis[2].dot(halfExtents));
  e += btVector3(getMargin(), getMargin(), getMargin());
  aabbMin = c - e;
  aabbMax = c + e;
}

void TriangleMeshShape::calculateLocalInertia(btScalar, btVector3& inertia) const {
  // Only ever static.
  inertia.setZero();
}

}  // namespace platform
