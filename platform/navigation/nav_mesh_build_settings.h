#pragma once
// What a navigation mesh is built from: walkable ground pieces, obstacle footprints, and the
// voxel and agent sizes of the build.
//
// All positions are world units (Y up, ground on the XZ plane). The mesh keeps agent centres at
// least `agentRadius` away from every obstacle and from the ground's edges; agents of another
// radius use the same mesh (the radius of each agent only matters between agents).

#include <array>
#include <glm/glm.hpp>
#include <vector>

namespace platform {

// A walkable quadrilateral, its corners in order around it (either winding). Usually a flat
// rectangle; a tilted one is walkable where its slope allows.
struct NavGround {
  std::array<glm::vec3, 4> corners{};

  // Axis-aligned rectangle from `min` to `max` on the XZ plane, at `height`.
  static NavGround Rectangle(glm::vec2 min, glm::vec2 max, float height = 0.0f);
  // Axis-aligned rectangle of `size` (x, z) centred on `centre` (at centre.y).
  static NavGround Centred(glm::vec3 centre, glm::vec2 size);
};

// The part of the ground an obstacle takes away: a convex polygon (XZ) or a circle, over a
// height range. Ground whose height lies in [minY - agent height, maxY] under the footprint is
// not walkable, so an obstacle hanging higher than an agent is tall does not block.
struct NavObstacle {
  std::vector<glm::vec2> polygon;  // convex, (x, z); empty for a circle
  glm::vec2 circleCentre{0.0f};
  float circleRadius = 0.0f;
  float minY = 0.0f;
  float maxY = 0.0f;

  // Box of `size` centred on `centre`, turned by `yawDegrees` about Y.
  static NavObstacle Box(glm::vec3 centre, glm::vec3 size, float yawDegrees = 0.0f);
  // Upright cylinder: circle of `radius` around centre (x, z), from centre.y - height / 2 to
  // centre.y + height / 2.
  static NavObstacle Cylinder(glm::vec3 centre, float radius, float height);
  // The footprint of any convex set of world points (a transformed box's corners): their convex
  // hull on XZ and their height range.
  static NavObstacle Hull(const std::vector<glm::vec3>& points);
};

enum class NavPartition {
  Watershed,  // tidy polygons; the slowest step of the build
  Monotone,   // fastest; long thin polygons
  Layers,     // between the two
};

struct NavMeshBuildSettings {
  // Walkable ground. Empty: one flat 100 x 100 rectangle centred at the origin, at height 0.
  std::vector<NavGround> ground;
  std::vector<NavObstacle> obstacles;

  // The agent the mesh is made for.
  float agentRadius = 0.5f;
  float agentHeight = 2.0f;
  float agentMaxClimb = 0.4f;
  float agentMaxSlope = 45.0f;  // degrees

  // Voxels: horizontal and vertical size. A finer cell follows obstacle outlines more closely
  // and costs build time with the square of the ground's size in cells.
  float cellSize = 0.25f;
  float cellHeight = 0.2f;
  NavPartition partition = NavPartition::Watershed;
  // Longest polygon edge along the mesh's outline, world units (0: no limit).
  float maxEdgeLength = 12.0f;
  // How far an outline may stray from the voxel edge, in cells.
  float maxSimplificationError = 1.3f;

  // A destination is projected onto the mesh from this far away: horizontally, and above or
  // below it.
  float destinationSearchRadius = 8.0f;
  float destinationSearchHeight = 8.5f;
};

}  // namespace platform
