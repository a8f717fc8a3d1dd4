#include "platform/spline/spline.h"

#include <algorithm>
#include <cmath>

#include "platform/scene/transform.h"

namespace platform {
namespace {

// Samples per span for the arc-length table: a path of tens of points stays a few kilobytes,
// and the length is exact to well under a thousandth on the gentle curves designers draw.
constexpr int kSamplesPerSpan = 32;

// Barry and Goldman's pyramid for a Catmull-Rom span from p1 to p2, with knot spacing
// |p_i+1 - p_i|^alpha (alpha 0.5: centripetal, 0: uniform).
glm::vec3 CatmullRom(glm::vec3 p0, glm::vec3 p1, glm::vec3 p2, glm::vec3 p3, float u, float alpha) {
  auto knot = [alpha](glm::vec3 a, glm::vec3 b) {
    float d = std::pow(glm::dot(b - a, b - a), alpha * 0.5f);
    return d < 1e-6f ? 1e-6f : d;  // coincident points would divide by zero
  };
  const float t0 = 0.0f;
  const float t1 = t0 + knot(p0, p1);
  const float t2 = t1 + knot(p1, p2);
  const float t3 = t2 + knot(p2, p3);
  const float t = t1 + (t2 - t1) * u;
  glm::vec3 a1 = (t1 - t) / (t1 - t0) * p0 + (t - t0) / (t1 - t0) * p1;
  glm::vec3 a2 = (t2 - t) / (t2 - t1) * p1 + (t - t1) / (t2 - t1) * p2;
  glm::vec3 a3 = (t3 - t) / (t3 - t2) * p2 + (t - t2) / (t3 - t2) * p3;
  glm::vec3 b1 = (t2 - t) / (t2 - t0) * a1 + (t - t0) / (t2 - t0) * a2;
  glm::vec3 b2 = (t3 - t) / (t3 - t1) * a2 + (t - t1) / (t3 - t1) * a3;
  return (t2 - t) / (t2 - t1) * b1 + (t - t1) / (t2 - t1) * b2;
}

}  // namespace

void Spline::Fields(FieldList<Spline>& f) {
  f.Add("points", &Spline::points);
  f.Add("kind", &Spline::type, {{"Centripetal", Type::Centripetal}, {"Uniform", Type::Uniform}});
  f.Add("closed", &Spline::closed);
}

int Spline::spanCount() const {
  const int n = static_cast<int>(points.size());
  if (n < 2) return 0;
  return closed ? n : n - 1;
}

glm::vec3 Spline::SpanPoint(int span, float u) const {
  const int n = static_cast<int>(points.size());
  auto at = [&](int i) -> glm::vec3 {
    if (closed) return points[static_cast<size_t>(((i % n) + n) % n)];
    // An open path's ends continue straight on, so the curve leaves its first point and reaches
    // its last one heading along the end spans.
    if (i < 0) return 2.0f * points[0] - points[1];
    if (i >= n)
      return 2.0f * points[static_cast<size_t>(n - 1)] - points[static_cast<size_t>(n - 2)];
    return points[static_cast<size_t>(i)];
  };
  const float alpha = type == Type::Centripetal ? 0.5f : 0.0f;
  return CatmullRom(at(span - 1), at(span), at(span + 1), at(span + 2), u, alpha);
}

glm::vec3 Spline::EvaluateLocal(float t) const {
  const int spans = spanCount();
  if (spans == 0) return points.empty() ? glm::vec3(0.0f) : points[0];
  t = std::clamp(t, 0.0f, 1.0f) * static_cast<float>(spans);
  const int span = std::min(static_cast<int>(t), spans - 1);
  return SpanPoint(span, t - static_cast<float>(span));
}

void Spline::RefreshTable() const {
  const uint64_t version = transform().worldVersion();
  const size_t samples = static_cast<size_t>(spanCount() * kSamplesPerSpan + 1);
  // The points are designer data and may be edited in code; a changed count, kind or a moved
  // object, or any changed point, rebuilds the table.
  bool stale = tablePoints_.size() != samples || version != tableWorldVersion_ ||
               closed != tableClosed_ || type != tableType_;
  if (!stale && samples > 1) {
    const glm::mat4& toWorld = transform().localToWorldMatrix();
    for (size_t i = 0; i + 1 < points.size() && !stale; ++i) {
      glm::vec3 expected = glm::vec3(toWorld * glm::vec4(points[i], 1.0f));
      stale = glm::any(glm::greaterThan(glm::abs(expected - tablePoints_[i * kSamplesPerSpan]),
                                        glm::vec3(1e-5f)));
    }
  }
  if (!stale) return;
  tableWorldVersion_ = version;
  tableClosed_ = closed;
  tableType_ = type;
  tablePoints_.resize(samples);
  distances_.resize(samples);
  if (samples < 2) return;
  const glm::mat4& toWorld = transform().localToWorldMatrix();
  const int spans = spanCount();
  for (int s = 0; s < spans; ++s) {
    for (int k = 0; k < kSamplesPerSpan; ++k) {
      glm::vec3 p = SpanPoint(s, static_cast<float>(k) / kSamplesPerSpan);
      tablePoints_[static_cast<size_t>(s * kSamplesPerSpan + k)] =
          glm::vec3(toWorld * glm::vec4(p, 1.0f));
    }
  }
  glm::vec3 last = SpanPoint(spans - 1, 1.0f);
  tablePoints_.back() = glm::vec3(toWorld * glm::vec4(last, 1.0f));
  distances_[0] = 0.0f;
  for (size_t i = 1; i < samples; ++i) {
    distances_[i] = distances_[i - 1] + glm::distance(tablePoints_[i - 1], tablePoints_[i]);
  }
}

float Spline::length() const {
  RefreshTable();
  return distances_.size() < 2 ? 0.0f : distances_.back();
}

glm::vec3 Spline::PointAtDistance(float distance, glm::vec3* direction) const {
  RefreshTable();
  if (distances_.size() < 2) {
    if (direction) *direction = transform().forward();
    return points.empty() ? transform().position() : transform().TransformPoint(points[0]);
  }
  const float total = distances_.back();
  if (closed && total > 0.0f) {
    distance = std::fmod(distance, total);
    if (distance < 0.0f) distance += total;
  } else {
    distance = std::clamp(distance, 0.0f, total);
  }
  // The sample interval holding the distance; within it the parameter is taken as linear in
  // distance, which the dense table makes true to far below a game's notice.
  size_t hi = static_cast<size_t>(std::lower_bound(distances_.begin(), distances_.end(), distance) -
                                  distances_.begin());
  hi = std::clamp<size_t>(hi, 1, distances_.size() - 1);
  const size_t lo = hi - 1;
  const float span = distances_[hi] - distances_[lo];
  const float f = span > 1e-9f ? (distance - distances_[lo]) / span : 0.0f;
  const glm::vec3 point = glm::mix(tablePoints_[lo], tablePoints_[hi], f);
  if (direction) {
    // Along the chord of the interval, or the nearest one with a length.
    size_t a = lo, b = hi;
    while (glm::distance(tablePoints_[a], tablePoints_[b]) < 1e-6f && b + 1 < tablePoints_.size())
      ++b;
    while (glm::distance(tablePoints_[a], tablePoints_[b]) < 1e-6f && a > 0) --a;
    glm::vec3 d = tablePoints_[b] - tablePoints_[a];
    float len = glm::length(d);
    *direction = len > 1e-6f ? d / len : transform().forward();
  }
  return point;
}

}  // namespace platform
