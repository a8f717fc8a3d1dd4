#include "platform/polygon2d.h"

#include <cmath>
#include <numbers>
#include <vector>

#include <benchmark/benchmark.h>

namespace {

using Path = std::vector<glm::vec2>;

Path Circle(float cx, float cy, float r, int points) {
  Path path;
  for (int i = 0; i < points; ++i) {
    float a = 2.0f * std::numbers::pi_v<float> * static_cast<float>(i) / points;
    path.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
  }
  return path;
}

const Path kGround = {{-50, -50}, {50, -50}, {50, 50}, {-50, 50}};

// The cut ground as rebuilt every physics step while the hole moves: the square ground minus a
// 64-point circle. The hole is nudged each iteration so no two shapes are identical.
void Cut(benchmark::State& state, float centerX, bool dented) {
  platform::PolygonShape shape;
  platform::MeshData mesh;
  std::vector<Path> paths = {kGround, Circle(centerX, 3.0f, 2.5f, 64)};
  // One point pushed in makes the hole not convex, so it goes through the boolean difference.
  if (dented) paths[1][0].x -= 0.5f;
  const Path hole = paths[1];
  float offset = 0.0f;
  for (auto _ : state) {
    offset = offset > 0.1f ? 0.0f : offset + 0.0013f;
    for (size_t i = 0; i < hole.size(); ++i) paths[1][i] = hole[i] + glm::vec2(offset, offset);
    shape.BuildMesh(paths, mesh);
    benchmark::DoNotOptimize(mesh.indices.data());
  }
  state.counters["triangles"] = static_cast<double>(mesh.TriangleCount());
}

// A convex hole clear of the outline: no boolean difference needed.
void BM_CutHoleInside(benchmark::State& state) {
  Cut(state, 10.0f, false);
}
// Difference and triangulation of a ground with a hole.
void BM_CutDentedHoleInside(benchmark::State& state) {
  Cut(state, 10.0f, true);
}
// Difference; the result is one ring with a notch.
void BM_CutHoleHalfOutside(benchmark::State& state) {
  Cut(state, 50.0f, false);
}

// The ear clipping alone, on the rings the difference hands over for a hole inside.
void BM_TriangulateSquareMinusCircle(benchmark::State& state) {
  using P = platform::Triangulator::Point;
  const std::vector<P> outer = {
      {-500000, -500000}, {500000, -500000}, {500000, 500000}, {-500000, 500000}};
  std::vector<P> hole;
  for (const glm::vec2& p : Circle(100000.0f, 30000.0f, 25000.0f, 64)) {
    hole.push_back(
        {static_cast<int64_t>(std::lround(p.x)), static_cast<int64_t>(std::lround(p.y))});
  }
  platform::Triangulator triangulator;
  std::vector<uint32_t> indices;
  for (auto _ : state) {
    indices.clear();
    triangulator.Begin();
    triangulator.AddRing(outer, 0);
    triangulator.AddRing(hole, 4);
    triangulator.Triangulate(indices);
    benchmark::DoNotOptimize(indices.data());
  }
}

BENCHMARK(BM_CutHoleInside)->Repetitions(10)->ReportAggregatesOnly(true);
BENCHMARK(BM_CutDentedHoleInside)->Repetitions(10)->ReportAggregatesOnly(true);
BENCHMARK(BM_CutHoleHalfOutside)->Repetitions(10)->ReportAggregatesOnly(true);
BENCHMARK(BM_TriangulateSquareMinusCircle)->Repetitions(10)->ReportAggregatesOnly(true);

}  // namespace
