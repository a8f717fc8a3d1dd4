// Bullet's inline btBoxShape::getPlane reads a vector it never filled; GCC reports it here, where
// the box subclass below makes the compiler emit that function.
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"

#include "platform/physics/collider_shapes.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <BulletCollision/CollisionShapes/btShapeHull.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>

#include "platform/physics/box_collider.h"
#include "platform/physics/capsule_collider.h"
#include "platform/physics/mesh_collider.h"
#include "platform/physics/prism_collider.h"
#include "platform/physics/prism_shape.h"
#include "platform/physics/sphere_collider.h"
#include "platform/physics/triangle_mesh_shape.h"
#include "platform/scene/game_object.h"
#include "platform/scene/transform.h"

namespace platform {
namespace {

// Hulls keep a thin margin: Bullet adds it around the hull, and a thick one would make insects
// float above the ground.
constexpr btScalar kHullMargin = 0.01f;
// More hull points than this make every support query slow; the hull is reduced to a sampled one.
constexpr int kMaxHullPoints = 64;

// Sizes and scales from files or code may be negative or not numbers. The magnitude is kept and
// anything non-finite becomes 0, so -2 gives 2 and NaN gives 0, and the shape maths below works on
// finite values of at least 0.
float Clean(float v) {
  return std::isfinite(v) ? std::abs(v) : 0.0f;
}
glm::vec3 Clean(glm::vec3 v) {
  return {Clean(v.x), Clean(v.y), Clean(v.z)};
}
float MaxAxis(glm::vec3 v) {
  return std::max({v.x, v.y, v.z});
}

// A box whose half extents can be set again after construction.
class BoxShape : public btBoxShape {
 public:
  explicit BoxShape(const btVector3& halfExtents) : btBoxShape(halfExtents) {}
  void SetHalfExtents(const btVector3& halfExtents) {
    // Bullet stores a box's half extents less its margin, so the current margin comes off first: 1
    // with a margin of 0.04 is stored as 0.96. setSafeMargin comes last because it may lower the
    // margin for a thin box, and btBoxShape then corrects the stored extents so that the outer
    // size stays the same.
    btVector3 margin(getMargin(), getMargin(), getMargin());
    m_implicitShapeDimensions = halfExtents - margin;
    setSafeMargin(halfExtents);
  }
};

// A capsule whose axis, radius and cylinder half height can be set again.
class CapsuleShape : public btCapsuleShape {
 public:
  CapsuleShape(int axis, btScalar radius, btScalar halfHeight) { Set(axis, radius, halfHeight); }
  void Set(int axis, btScalar radius, btScalar halfHeight) {
    m_upAxis = axis;
    // All three components take the radius first, then the axis one is overwritten with the half
    // height, which is the layout btCapsuleShape reads back. The margin must equal the radius,
    // since Bullet treats a capsule as a segment thickened by its margin.
    m_implicitShapeDimensions.setValue(radius, radius, radius);
    m_implicitShapeDimensions[axis] = halfHeight;
    m_collisionMargin = radius;
  }
};

// Expects a scale that has already been through Clean. Size (2, 1, 4) at scale (1, 3, 1) gives
// half extents (1, 1.5, 2).
btVector3 BoxHalfExtents(const BoxCollider& box, glm::vec3 scale) {
  glm::vec3 h = Clean(box.size()) * scale * 0.5f;
  return btVector3(h.x, h.y, h.z);
}

// A sphere cannot stretch, so the largest scale axis decides: radius 0.5 at scale (1, 3, 2) gives
// 1.5.
float SphereRadius(const SphereCollider& sphere, glm::vec3 scale) {
  return Clean(sphere.radius()) * MaxAxis(scale);
}

struct CapsuleDims {
  int axis;
  float radius;
  float halfHeight;  // of the cylinder between the caps
};

// The collider's height includes both caps, so the radius comes off half of it. Radius 0.5 and
// height 2 along Y at scale (1, 3, 2) give radius 1 (the larger of X and Z) and scaled height 6,
// hence a half height of 3 - 1 = 2. A height below two radii leaves 0, which is a sphere.
CapsuleDims Capsule(const CapsuleCollider& capsule, glm::vec3 scale) {
  int axis = std::clamp(static_cast<int>(capsule.direction()), 0, 2);
  float along = scale[axis];
  float across = std::max(scale[(axis + 1) % 3], scale[(axis + 2) % 3]);
  float radius = Clean(capsule.radius()) * across;
  float height = Clean(capsule.height()) * along;
  return {axis, radius, std::max(0.0f, height * 0.5f - radius)};
}

// Uses the mesh's vertices and ignores its indices, so a vertex that belongs to no triangle still
// shapes the hull. Points are added without updating the bounds each time, which is why
// recalcLocalAabb must run once they are all in.
std::shared_ptr<btCollisionShape> MakeHull(const MeshData& mesh, glm::vec3 scale) {
  auto hull = std::make_shared<btConvexHullShape>();
  for (const glm::vec3& p : mesh.vertices) {
    if (std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z)) {
      hull->addPoint(btVector3(p.x, p.y, p.z), false);
    }
  }
  if (hull->getNumPoints() == 0) return std::make_shared<btEmptyShape>();
  if (hull->getNumPoints() > kMaxHullPoints) {
    btShapeHull reducer(hull.get());
    reducer.buildHull(0.0f);
    auto reduced = std::make_shared<btConvexHullShape>();
    for (int i = 0; i < reducer.numVertices(); ++i) {
      reduced->addPoint(reducer.getVertexPointer()[i], false);
    }
    // Fewer than four points cannot enclose a volume, so a reduction that collapses that far is
    // dropped and the full hull stays, even above the limit.
    if (reduced->getNumPoints() >= 4) hull = reduced;
  }
  hull->recalcLocalAabb();
  hull->setMargin(kHullMargin);
  hull->setLocalScaling(btVector3(scale.x, scale.y, scale.z));
  return hull;
}

}  // namespace

// A mesh has no centre of its own: its vertices are already relative to the object's origin, so it
// yields zero.
glm::vec3 LocalCenter(const Collider& collider) {
  switch (collider.kind()) {
    case Collider::Kind::Box:
      return static_cast<const BoxCollider&>(collider).center();
    case Collider::Kind::Sphere:
      return static_cast<const SphereCollider&>(collider).center();
    case Collider::Kind::Capsule:
      return static_cast<const CapsuleCollider&>(collider).center();
    case Collider::Kind::Prism:
      return static_cast<const PrismCollider&>(collider).center();
    case Collider::Kind::Mesh:
      break;
  }
  return glm::vec3(0.0f);
}

// Box, sphere and capsule get the cleaned scale, while mesh and prism get it with its sign, so a
// negative scale mirrors a mesh. The convex flag matters to meshes only.
std::shared_ptr<btCollisionShape> MakeShape(const Collider& collider, glm::vec3 scale,
                                            bool convex) {
  switch (collider.kind()) {
    case Collider::Kind::Box:
      return std::make_shared<BoxShape>(
          BoxHalfExtents(static_cast<const BoxCollider&>(collider), Clean(scale)));
    case Collider::Kind::Sphere:
      return std::make_shared<btSphereShape>(
          SphereRadius(static_cast<const SphereCollider&>(collider), Clean(scale)));
    case Collider::Kind::Capsule: {
      CapsuleDims d = Capsule(static_cast<const CapsuleCollider&>(collider), Clean(scale));
      return std::make_shared<CapsuleShape>(d.axis, d.radius, d.halfHeight);
    }
    case Collider::Kind::Mesh: {
      const MeshData& mesh = static_cast<const MeshCollider&>(collider).mesh();
      if (convex) return MakeHull(mesh, scale);
      auto shape = std::make_shared<TriangleMeshShape>();
      shape->Assign(mesh, btVector3(scale.x, scale.y, scale.z));
      return shape;
    }
    case Collider::Kind::Prism:
      return std::make_shared<PrismShape>(static_cast<const PrismCollider&>(collider), scale,
                                          kHullMargin);
  }
  return std::make_shared<btEmptyShape>();
}

// The casts trust that the shape came from MakeShape for a collider of this same kind. Updating in
// place keeps the shape's address, so pointers to it stay valid; on false the shape is left
// untouched.
bool ResizeShape(btCollisionShape& shape, const Collider& collider, glm::vec3 scale,
                 bool meshChanged) {
  switch (collider.kind()) {
    case Collider::Kind::Box:
      static_cast<BoxShape&>(shape).SetHalfExtents(
          BoxHalfExtents(static_cast<const BoxCollider&>(collider), Clean(scale)));
      return true;
    case Collider::Kind::Sphere:
      static_cast<btSphereShape&>(shape).setUnscaledRadius(
          SphereRadius(static_cast<const SphereCollider&>(collider), Clean(scale)));
      return true;
    case Collider::Kind::Capsule: {
      CapsuleDims d = Capsule(static_cast<const CapsuleCollider&>(collider), Clean(scale));
      static_cast<CapsuleShape&>(shape).Set(d.axis, d.radius, d.halfHeight);
      return true;
    }
    case Collider::Kind::Mesh: {
      // The branch follows the shape that was built, not the collider's convex switch. A triangle
      // mesh takes its triangles again on each call, whether or not the mesh changed.
      if (shape.getShapeType() == FAST_CONCAVE_MESH_PROXYTYPE) {
        static_cast<TriangleMeshShape&>(shape).Assign(
            static_cast<const MeshCollider&>(collider).mesh(),
            btVector3(scale.x, scale.y, scale.z));
        return true;
      }
      // A hull holds its own copy of the points, so a new scale can be applied to it but a new
      // mesh cannot.
      if (meshChanged || shape.getShapeType() != CONVEX_HULL_SHAPE_PROXYTYPE) return false;
      shape.setLocalScaling(btVector3(scale.x, scale.y, scale.z));
      return true;
    }
    case Collider::Kind::Prism:
      static_cast<PrismShape&>(shape).Set(static_cast<const PrismCollider&>(collider), scale);
      return true;
  }
  return false;
}

// Works from the collider and its transform alone, without a Bullet shape. The absolute rotation
// matrix turns local half extents into world ones: (2, 1, 1) turned 90 degrees about Y becomes (1,
// 1, 2).
Bounds ShapeBounds(const Collider& collider) {
  const Transform& t = collider.transform();
  glm::vec3 scale = Clean(t.lossyScale());
  glm::mat3 r = glm::mat3_cast(t.rotation());
  glm::mat3 absR;
  for (int c = 0; c < 3; ++c) absR[c] = glm::abs(r[c]);
  switch (collider.kind()) {
    case Collider::Kind::Box: {
      const auto& box = static_cast<const BoxCollider&>(collider);
      btVector3 h = BoxHalfExtents(box, scale);
      return {t.TransformPoint(box.center()), absR * glm::vec3(h.x(), h.y(), h.z())};
    }
    case Collider::Kind::Sphere: {
      const auto& sphere = static_cast<const SphereCollider&>(collider);
      float radius = SphereRadius(sphere, scale);
      return {t.TransformPoint(sphere.center()), glm::vec3(radius)};
    }
    case Collider::Kind::Capsule: {
      const auto& capsule = static_cast<const CapsuleCollider&>(collider);
      CapsuleDims d = Capsule(capsule, scale);
      glm::vec3 axis(0.0f);
      axis[d.axis] = 1.0f;
      // The box around the turned segment, grown by the radius on each axis. With half height 2
      // and radius 1, an axis tilted 45 degrees reaches 2 * 0.707 + 1 = 2.41 along both axes it
      // leans between.
      return {t.TransformPoint(capsule.center()),
              glm::abs(r * axis) * d.halfHeight + glm::vec3(d.radius)};
    }
    case Collider::Kind::Mesh: {
      const MeshData& mesh = static_cast<const MeshCollider&>(collider).mesh();
      const glm::mat4& m = t.localToWorldMatrix();
      bool any = false;
      glm::vec3 lo(0.0f), hi(0.0f);
      for (const glm::vec3& p : mesh.vertices) {
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) continue;
        glm::vec3 w(m * glm::vec4(p, 1.0f));
        // The first finite vertex seeds both corners; starting from zero would pull the world
        // origin into the box.
        lo = any ? glm::min(lo, w) : w;
        hi = any ? glm::max(hi, w) : w;
        any = true;
      }
      if (!any) return {t.position(), glm::vec3(0.0f)};
      return Bounds::FromMinMax(lo, hi);
    }
    case Collider::Kind::Prism: {
      const auto& prism = static_cast<const PrismCollider&>(collider);
      // The buffer is shared by all calls, so two threads must not run this branch at once.
      static std::vector<glm::vec3> corners;  // kept for its storage
      prism.Corners(scale, 0.0f, corners);
      const glm::vec3 centre = t.TransformPoint(prism.center());
      glm::vec3 lo = centre, hi = centre;
      for (const glm::vec3& p : corners) {
        // The corners were requested with the scale applied, so only rotation and offset remain;
        // TransformPoint would scale them twice.
        const glm::vec3 w = centre + r * p;
        lo = glm::min(lo, w);
        hi = glm::max(hi, w);
      }
      return Bounds::FromMinMax(lo, hi);
    }
  }
  return {};
}

namespace {

// Closest point to p on the triangle (a, b, c) (Ericson, Real-Time Collision Detection 5.1.5).
btVector3 ClosestOnTriangle(const btVector3& p, const btVector3& a, const btVector3& b,
                            const btVector3& c) {
  // Rules out the corner and edge regions in turn, each by the signs of dot products, before
  // falling through to the face. For a = (0,0,0), b = (4,0,0), c = (0,4,0) and p = (2,-1,0), d1 =
  // 8, d3 = -8 and vc = -64, so edge ab answers with a + ab * 8/16 = (2,0,0).
  btVector3 ab = b - a, ac = c - a, ap = p - a;
  btScalar d1 = ab.dot(ap), d2 = ac.dot(ap);
  if (d1 <= 0 && d2 <= 0) return a;
  btVector3 bp = p - b;
  btScalar d3 = ab.dot(bp), d4 = ac.dot(bp);
  if (d3 >= 0 && d4 <= d3) return b;
  btScalar vc = d1 * d4 - d3 * d2;
  if (vc <= 0 && d1 >= 0 && d3 <= 0) return a + ab * (d1 / (d1 - d3));
  btVector3 cp = p - c;
  btScalar d5 = ab.dot(cp), d6 = ac.dot(cp);
  if (d6 >= 0 && d5 <= d6) return c;
  btScalar vb = d5 * d2 - d1 * d6;
  if (vb <= 0 && d2 >= 0 && d6 <= 0) return a + ac * (d2 / (d2 - d6));
  btScalar va = d3 * d6 - d5 * d4;
  if (va <= 0 && (d4 - d3) >= 0 && (d5 - d6) >= 0) {
    return b + (c - b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6)));
  }
  btScalar denom = va + vb + vc;
  if (denom <= 0) return a;  // degenerate triangle
  // v and w are the weights of b and c. In the same triangle p = (1,1,5) gives va = 128, vb = vc =
  // 64, so both are 0.25 and the result is (1,1,0).
  btScalar v = vb / denom, w = vc / denom;
  return a + ab * v + ac * w;
}

// Centre and triangles must be in the same space, here the mesh shape's local one. Once hit is
// set, the remaining triangles are passed over cheaply.
struct SphereTriangleTest : btTriangleCallback {
  btVector3 center;
  btScalar radius2 = 0;
  bool hit = false;
  void processTriangle(btVector3* tri, int, int) override {
    if (hit) return;
    hit = (ClosestOnTriangle(center, tri[0], tri[1], tri[2]) - center).length2() <= radius2;
  }
};

}  // namespace

bool SphereTouches(const btCollisionShape& shape, const btTransform& pose, const btVector3& center,
                   btScalar radius) {
  // The pose has no scale, so distances survive the move into local space. Comparisons are on
  // squared lengths and include equality: just touching counts.
  const btVector3 local = pose.invXform(center);
  switch (shape.getShapeType()) {
    case BOX_SHAPE_PROXYTYPE: {
      btVector3 h = static_cast<const btBoxShape&>(shape).getHalfExtentsWithMargin();
      // Clamping gives the box point nearest the centre, or the centre itself when it lies inside.
      // Half extents of 1, a centre at (3,0,0) and radius 2 give q = (1,0,0) and 4 <= 4, a touch.
      btVector3 q(btClamped(local.x(), -h.x(), h.x()), btClamped(local.y(), -h.y(), h.y()),
                  btClamped(local.z(), -h.z(), h.z()));
      return (q - local).length2() <= radius * radius;
    }
    case SPHERE_SHAPE_PROXYTYPE: {
      btScalar r = static_cast<const btSphereShape&>(shape).getRadius() + radius;
      return local.length2() <= r * r;
    }
    case CAPSULE_SHAPE_PROXYTYPE: {
      const auto& capsule = static_cast<const btCapsuleShape&>(shape);
      int axis = capsule.getUpAxis();
      btVector3 q(0, 0, 0);
      q[axis] = btClamped(local[axis], -capsule.getHalfHeight(), capsule.getHalfHeight());
      btScalar r = capsule.getRadius() + radius;
      return (local - q).length2() <= r * r;
    }
    case CUSTOM_POLYHEDRAL_SHAPE_TYPE:
      return static_cast<const PrismShape&>(shape).TouchesSphere(local, radius);
    case CONVEX_HULL_SHAPE_PROXYTYPE: {
      btGjkEpaSolver2::sResults results;
      // This solver applies the pose itself, so it takes the world centre, not the local one.
      return btGjkEpaSolver2::SignedDistance(
                 center, radius, static_cast<const btConvexShape*>(&shape), pose, results) <= 0;
    }
    case FAST_CONCAVE_MESH_PROXYTYPE: {
      SphereTriangleTest test;
      test.center = local;
      test.radius2 = radius * radius;
      btVector3 r(radius, radius, radius);
      // The sphere's box only preselects triangles; the callback decides. Just the surface counts,
      // so a sphere wholly inside a closed mesh and clear of its triangles does not touch it.
      static_cast<const TriangleMeshShape&>(shape).processAllTriangles(&test, local - r, local + r);
      return test.hit;
    }
    default:
      return false;
  }
}

}  // namespace platform
