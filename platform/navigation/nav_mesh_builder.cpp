#include "platform/navigation/nav_mesh_builder.h"

#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <Recast.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

namespace platform {
namespace {

// A heightfield this large (cells) would take seconds and hundreds of megabytes: refuse it and
// say so, rather than stall a scene load.
constexpr double kMaxCells = 16.0 * 1024 * 1024;

// Every polygon carries this flag; Detour's default query filter passes only flagged polygons.
constexpr unsigned short kWalkFlag = 1;

// Keeps Recast's error messages (it logs through its context) for the build's one error line.
class Context : public rcContext {
 public:
  Context() : rcContext(true) { enableTimer(false); }
  std::string firstError;

 protected:
  void doLog(const rcLogCategory category, const char* msg, const int len) override {
    if (category == RC_LOG_ERROR && firstError.empty()) firstError.assign(msg, size_t(len));
  }
};

struct RecastFree {
  void operator()(rcHeightfield* p) const { rcFreeHeightField(p); }
  void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); }
  void operator()(rcContourSet* p) const { rcFreeContourSet(p); }
  void operator()(rcPolyMesh* p) const { rcFreePolyMesh(p); }
  void operator()(rcPolyMeshDetail* p) const { rcFreePolyMeshDetail(p); }
};
template <class T>
using RcPtr = std::unique_ptr<T, RecastFree>;

bool Finite(glm::vec3 v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// The two triangles of a ground quad.
constexpr int kQuadTriangles[2][3] = {{0, 1, 2}, {0, 2, 3}};

}  // namespace

NavMeshHandle NavMeshBuilder::Build(const NavMeshBuildSettings& s, std::string* error) {
  auto fail = [&](std::string message) {
    if (error) *error = std::move(message);
    return NavMeshHandle();
  };
  if (!(s.cellSize > 0.0f) || !(s.cellHeight > 0.0f) || !std::isfinite(s.cellSize) ||
      !std::isfinite(s.cellHeight)) {
    return fail("cell size and cell height must be positive");
  }
  if (!(s.agentRadius >= 0.0f) || !(s.agentHeight > 0.0f) || !(s.agentMaxClimb >= 0.0f) ||
      !std::isfinite(s.agentRadius) || !std::isfinite(s.agentHeight) ||
      !std::isfinite(s.agentMaxClimb)) {
    return fail("agent radius and climb must not be negative, agent height must be positive");
  }

  std::vector<NavGround> ground = s.ground;
  if (ground.empty()) ground.push_back(NavGround::Rectangle({-50, -50}, {50, 50}, 0.0f));

  // Ground triangles, each turned to face up so the slope test reads it as floor.
  std::vector<float> verts;
  std::vector<int> tris;
  glm::vec3 bmin(std::numeric_limits<float>::max());
  glm::vec3 bmax(std::numeric_limits<float>::lowest());
  for (size_t g = 0; g < ground.size(); ++g) {
    const auto& c = ground[g].corners;
    for (const glm::vec3& p : c) {
      if (!Finite(p))
        return fail("ground piece " + std::to_string(g) + " has a corner that is not a number");
    }
    const int base = int(verts.size() / 3);
    for (const glm::vec3& p : c) {
      verts.insert(verts.end(), {p.x, p.y, p.z});
      bmin = glm::min(bmin, p);
      bmax = glm::max(bmax, p);
    }
    for (const auto& t : kQuadTriangles) {
      int a = t[0], b = t[1], d = t[2];
      const glm::vec3 n = glm::cross(c[size_t(b)] - c[size_t(a)], c[size_t(d)] - c[size_t(a)]);
      if (glm::dot(n, n) <= 1e-12f) continue;  // degenerate half of the piece
      if (n.y < 0.0f) std::swap(b, d);
      tris.insert(tris.end(), {base + a, base + b, base + d});
    }
  }
  if (tris.empty()) return fail("the walkable ground has no area");

  rcConfig cfg{};
  cfg.cs = s.cellSize;
  cfg.ch = s.cellHeight;
  cfg.walkableSlopeAngle = s.agentMaxSlope;
  cfg.walkableHeight = std::max(3, int(std::ceil(s.agentHeight / cfg.ch)));
  cfg.walkableClimb = int(std::floor(s.agentMaxClimb / cfg.ch));
  cfg.walkableRadius = int(std::ceil(s.agentRadius / cfg.cs));
  cfg.maxEdgeLen = s.maxEdgeLength > 0.0f ? int(s.maxEdgeLength / cfg.cs) : 0;
  cfg.maxSimplificationError = s.maxSimplificationError;
  cfg.minRegionArea = 8 * 8;
  cfg.mergeRegionArea = 20 * 20;
  cfg.maxVertsPerPoly = DT_VERTS_PER_POLYGON;
  // The ground pieces are planar, so the detail mesh needs no height samples inside polygons.
  cfg.detailSampleDist = cfg.cs * 6;
  cfg.detailSampleMaxError = cfg.ch;
  // Recast puts the walkable surface at the top of the voxel the ground lies in. Two voxels
  // (less a hair, so rounding cannot push the ground into the next one) below the lowest ground
  // keep that ground's surface where it is instead of up to a voxel higher; the room above is
  // for an agent to stand in.
  bmin.y -= cfg.ch * 1.99f;
  bmax.y += s.agentHeight + cfg.ch * 2;
  for (int i = 0; i < 3; ++i) {
    cfg.bmin[i] = bmin[i];
    cfg.bmax[i] = bmax[i];
  }
  const double cellsX = double(bmax.x - bmin.x) / cfg.cs;
  const double cellsZ = double(bmax.z - bmin.z) / cfg.cs;
  if (cellsX * cellsZ > kMaxCells) {
    return fail("the ground is " + std::to_string(int(cellsX)) + " x " +
                std::to_string(int(cellsZ)) + " cells; use a larger cell size");
  }
  rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);
  if (cfg.width < 1 || cfg.height < 1) return fail("the walkable ground has no area");

  Context ctx;
  auto recastFail = [&](const char* step) {
    return fail(std::string(step) + (ctx.firstError.empty() ? "" : ": " + ctx.firstError));
  };

  RcPtr<rcHeightfield> solid(rcAllocHeightfield());
  if (!solid || !rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax,
                                     cfg.cs, cfg.ch)) {
    return recastFail("could not make the voxel grid");
  }
  std::vector<unsigned char> areas(tris.size() / 3, 0);
  rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, verts.data(), int(verts.size() / 3),
                          tris.data(), int(areas.size()), areas.data());
  if (!rcRasterizeTriangles(&ctx, verts.data(), int(verts.size() / 3), tris.data(), areas.data(),
                            int(areas.size()), *solid, cfg.walkableClimb)) {
    return recastFail("could not rasterise the ground");
  }
  // No ledge filter: it would take one more cell off every edge, and the erosion below already
  // keeps agents a radius away from any drop (an edge cell has a neighbour missing).
  rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
  rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);

  RcPtr<rcCompactHeightfield> chf(rcAllocCompactHeightfield());
  if (!chf ||
      !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf)) {
    return recastFail("could not compact the voxel grid");
  }
  solid.reset();

  // Obstacles are cut out before the erosion, so the agent radius keeps agents off them too.
  std::vector<float> poly;
  for (const NavObstacle& o : s.obstacles) {
    const float hmin = o.minY - s.agentHeight;
    const float hmax = o.maxY;
    if (!std::isfinite(hmin) || !std::isfinite(hmax) || hmax < hmin) continue;
    if (o.polygon.size() >= 3) {
      poly.clear();
      for (glm::vec2 p : o.polygon) poly.insert(poly.end(), {p.x, 0.0f, p.y});
      rcMarkConvexPolyArea(&ctx, poly.data(), int(o.polygon.size()), hmin, hmax, RC_NULL_AREA,
                           *chf);
    } else if (o.circleRadius > 0.0f && std::isfinite(o.circleRadius)) {
      const float pos[3] = {o.circleCentre.x, hmin, o.circleCentre.y};
      rcMarkCylinderArea(&ctx, pos, o.circleRadius, hmax - hmin, RC_NULL_AREA, *chf);
    }
  }
  if (cfg.walkableRadius > 0 && !rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf)) {
    return recastFail("could not shrink the walkable area by the agent radius");
  }

  bool partitioned = false;
  switch (s.partition) {
    case NavPartition::Watershed:
      partitioned = rcBuildDistanceField(&ctx, *chf) &&
                    rcBuildRegions(&ctx, *chf, 0, cfg.minRegionArea, cfg.mergeRegionArea);
      break;
    case NavPartition::Monotone:
      partitioned = rcBuildRegionsMonotone(&ctx, *chf, 0, cfg.minRegionArea, cfg.mergeRegionArea);
      break;
    case NavPartition::Layers:
      partitioned = rcBuildLayerRegions(&ctx, *chf, 0, cfg.minRegionArea);
      break;
  }
  if (!partitioned) return recastFail("could not split the walkable area into regions");

  RcPtr<rcContourSet> contours(rcAllocContourSet());
  if (!contours ||
      !rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *contours)) {
    return recastFail("could not trace the walkable area's outlines");
  }
  RcPtr<rcPolyMesh> pmesh(rcAllocPolyMesh());
  if (!pmesh || !rcBuildPolyMesh(&ctx, *contours, cfg.maxVertsPerPoly, *pmesh)) {
    return recastFail("could not make polygons");
  }
  if (pmesh->npolys == 0)
    return fail("nothing is walkable: obstacles or the agent radius cover the ground");
  RcPtr<rcPolyMeshDetail> dmesh(rcAllocPolyMeshDetail());
  if (!dmesh || !rcBuildPolyMeshDetail(&ctx, *pmesh, *chf, cfg.detailSampleDist,
                                       cfg.detailSampleMaxError, *dmesh)) {
    return recastFail("could not make the polygons' height detail");
  }
  for (int i = 0; i < pmesh->npolys; ++i) pmesh->flags[i] = kWalkFlag;

  dtNavMeshCreateParams params{};
  params.verts = pmesh->verts;
  params.vertCount = pmesh->nverts;
  params.polys = pmesh->polys;
  params.polyAreas = pmesh->areas;
  params.polyFlags = pmesh->flags;
  params.polyCount = pmesh->npolys;
  params.nvp = pmesh->nvp;
  params.detailMeshes = dmesh->meshes;
  params.detailVerts = dmesh->verts;
  params.detailVertsCount = dmesh->nverts;
  params.detailTris = dmesh->tris;
  params.detailTriCount = dmesh->ntris;
  params.walkableHeight = s.agentHeight;
  params.walkableRadius = s.agentRadius;
  params.walkableClimb = s.agentMaxClimb;
  for (int i = 0; i < 3; ++i) {
    params.bmin[i] = pmesh->bmin[i];
    params.bmax[i] = pmesh->bmax[i];
  }
  params.cs = cfg.cs;
  params.ch = cfg.ch;
  params.buildBvTree = true;

  unsigned char* data = nullptr;
  int size = 0;
  if (!dtCreateNavMeshData(&params, &data, &size)) {
    return fail("could not pack the polygons for Detour (too many vertices for one tile?)");
  }
  NavMeshHandle mesh(dtAllocNavMesh());
  if (!mesh) {
    dtFree(data);
    return fail("out of memory");
  }
  if (dtStatusFailed(mesh->init(data, size, DT_TILE_FREE_DATA))) {
    dtFree(data);
    return fail("Detour refused the mesh data");
  }
  return mesh;
}

}  // namespace platform
