/*
 * Turns a mesh into a tree of boxes and answers Bullet's box queries from it. Assign scales and
 * filters the input into points_, boxes_ and items_; Build has BuildRange sort the items into a
 * tree, copies the triangles in leaf order and fills in the node boxes. Queries then read only
 * nodes_ and triangles_, while getAabb uses the root's box. The vectors are cleared, not freed, so
 * a later Assign reuses their memory.
 */
#include "platform/physics/triangle_mesh_shape.h"

#include <algorithm>
#include <cmath>

namespace platform {
namespace {

// Ranges up to this size become leaves; 5 triangles split into leaves of 2 and 3.
constexpr int32_t kLeafSize = 4;

// Bounds are inclusive, so boxes that only touch overlap, and a flat triangle's box of zero
// thickness can still be found.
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
  // Each vertex is checked and scaled once, however many triangles share it.
  const size_t vertexCount = mesh.vertices.size();
  points_.resize(vertexCount);
  finite_.resize(vertexCount);
  for (size_t i = 0; i < vertexCount; ++i) {
    const glm::vec3& p = mesh.vertices[i];
    finite_[i] = std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
    points_[i] = btVector3(p.x, p.y, p.z) * scale;
  }
  items_.clear();
  boxes_.clear();
  size_t skipped = 0;
  // Rounds down, so one or two leftover indices are ignored: 7 indices give 2 triangles.
  const size_t count = mesh.indices.size() / 3;
  for (size_t t = 0; t < count; ++t) {
    const uint32_t* corner = &mesh.indices[t * 3];
    // The range tests must come first, as they guard the reads of finite_.
    if (corner[0] >= vertexCount || corner[1] >= vertexCount || corner[2] >= vertexCount ||
        !finite_[corner[0]] || !finite_[corner[1]] || !finite_[corner[2]]) {
      ++skipped;
      continue;
    }
    btVector3 lo = points_[corner[0]];
    btVector3 hi = lo;
    for (int k = 1; k < 3; ++k) {
      lo.setMin(points_[corner[k]]);
      hi.setMax(points_[corner[k]]);
    }
    const btVector3 center = lo + hi;
    // boxes_.size() is the place the box takes on the next line, so the two pushes must stay in
    // this order.
    items_.push_back({{center.x(), center.y(), center.z()}, static_cast<int32_t>(boxes_.size())});
    // Keeps the source number t, which differs from the place in boxes_ once a triangle was
    // skipped.
    boxes_.push_back({lo, hi, static_cast<int>(t)});
  }
  Build(mesh);
  return skipped;
}

void TriangleMeshShape::Build(const MeshData& mesh) {
  nodes_.clear();
  triangles_.clear();
  // With no nodes there is no root to read the bounds from; queries return early on the empty
  // tree.
  if (items_.empty()) {
    lo_.setZero();
    hi_.setZero();
    return;
  }
  BuildRange(0, static_cast<int32_t>(items_.size()));

  // The triangles in leaf order, so that a leaf's are next to each other in memory.
  for (const Item& item : items_) {
    const Box& box = boxes_[static_cast<size_t>(item.box)];
    const uint32_t* corner = &mesh.indices[static_cast<size_t>(box.index) * 3];
    Triangle tri;
    for (int c = 0; c < 3; ++c) tri.v[c] = points_[corner[c]];
    tri.lo = box.lo;
    tri.hi = box.hi;
    tri.index = box.index;
    triangles_.push_back(tri);
  }
  // Boxes from the leaves up: a node's children come after it.
  for (size_t k = nodes_.size(); k-- > 0;) {
    Node& node = nodes_[k];
    if (node.count > 0) {
      node.lo = triangles_[static_cast<size_t>(node.first)].lo;
      node.hi = triangles_[static_cast<size_t>(node.first)].hi;
      for (int32_t i = node.first + 1; i < node.first + node.count; ++i) {
        node.lo.setMin(triangles_[static_cast<size_t>(i)].lo);
        node.hi.setMax(triangles_[static_cast<size_t>(i)].hi);
      }
    } else {
      const Node& left = nodes_[k + 1];
      const Node& right = nodes_[static_cast<size_t>(node.first)];
      node.lo = left.lo;
      node.hi = left.hi;
      node.lo.setMin(right.lo);
      node.hi.setMax(right.hi);
    }
  }
  lo_ = nodes_[0].lo;
  hi_ = nodes_[0].hi;
}

// Appends the subtree for a range of items_ in preorder and returns its root's index. The left
// child always lands at self + 1, so only the right one is stored. Ten triangles split 5 and 5,
// then each half 2 and 3: the root is node 0, its left child 1 with leaves 2 and 3, its right
// child 4 with leaves 5 and 6.
int32_t TriangleMeshShape::BuildRange(int32_t first, int32_t count) {
  const int32_t self = static_cast<int32_t>(nodes_.size());
  nodes_.push_back({});
  if (count <= kLeafSize) {
    // An offset into items_, which also fits triangles_ because Build copies them in that order.
    nodes_[static_cast<size_t>(self)].first = first;
    nodes_[static_cast<size_t>(self)].count = count;
    return self;
  }
  // Median split on the axis along which the triangle centres spread most.
  const Item* items = items_.data() + first;
  float lo[3] = {items[0].center[0], items[0].center[1], items[0].center[2]};
  float hi[3] = {lo[0], lo[1], lo[2]};
  for (int32_t i = 1; i < count; ++i) {
    for (int c = 0; c < 3; ++c) {
      lo[c] = std::min(lo[c], items[i].center[c]);
      hi[c] = std::max(hi[c], items[i].center[c]);
    }
  }
  const btVector3 spread(hi[0] - lo[0], hi[1] - lo[1], hi[2] - lo[2]);
  const int axis = spread.maxAxis();
  const int32_t half = count / 2;
  auto begin = items_.begin() + first;
  // A partition around the middle is enough, with no full sort. Splitting by count leaves neither
  // side empty, even when all centres coincide.
  std::nth_element(begin, begin + half, begin + count, [axis](const Item& a, const Item& b) {
    return a.center[axis] < b.center[axis];
  });
  BuildRange(first, half);
  const int32_t right = BuildRange(first + half, count - half);
  // Indexed afresh, as the recursive calls may have grown nodes_ and moved it; a reference taken
  // earlier would dangle.
  nodes_[static_cast<size_t>(self)].first = right;
  nodes_[static_cast<size_t>(self)].count = 0;
  return self;
}

// Walks the tree with a stack of its own, dropping a whole subtree when its box misses the query.
// The callback may get triangles that miss the box themselves, since only their bounds are tested.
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
        // Copied because the callback takes a pointer to non-const vertices, and the stored ones
        // must not change.
        v[0] = t.v[0];
        v[1] = t.v[1];
        v[2] = t.v[2];
        callback->processTriangle(v, 0, t.index);
      }
    } else {
      const int32_t self = static_cast<int32_t>(&node - nodes_.data());
      // Median splits keep the depth at log2 of the leaf count, far below the stack's size.
      stack[depth++] = node.first;
      // Pushed last and so popped first: the left subtree is visited before the right, in storage
      // order.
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
  // The absolute rotation gives the box enclosing the turned one: half extents (2, 1, 0) turned 90
  // degrees about z become (1, 2, 0). The margin is added afterwards, so turning does not enlarge
  // it.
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
