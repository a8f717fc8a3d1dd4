#include "app/autoplay_path.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

namespace app {
namespace {

// Legs may graze a box: the box's inside starts this far in from its edge, and its corners are
// used from this far out, so a leg from one corner to the next along an edge is clear.
constexpr float kSlack = 1e-3f;

}  // namespace

void ObstacleMap::Reset(const std::vector<GroundBox>& footprints, float clearance) {
  clearance_ = clearance;
  searched_ = false;
  boxes_.clear();
  cores_ = footprints;
  for (const GroundBox& f : footprints) {
    boxes_.push_back({f.min - glm::vec2(clearance), f.max + glm::vec2(clearance)});
  }
  corners_.clear();
  for (const GroundBox& b : boxes_) {
    const glm::vec2 out(2.0f * kSlack);
    for (glm::vec2 c :
         {glm::vec2(b.min.x - out.x, b.min.y - out.y), glm::vec2(b.max.x + out.x, b.min.y - out.y),
          glm::vec2(b.max.x + out.x, b.max.y + out.y),
          glm::vec2(b.min.x - out.x, b.max.y + out.y)}) {
      // A corner on another rock can never be passed.
      bool buried = std::any_of(cores_.begin(), cores_.end(),
                                [&](const GroundBox& other) { return Inside(other, c); });
      if (!buried) corners_.push_back(c);
    }
  }
  const size_t n = corners_.size();
  sees_.assign(n * n, 0);
  // The search's lists, made here with the map rather than at the first search in play.
  ways_.reserve(n);
  done_.reserve(n);
  for (size_t i = 0; i < n; ++i) {
    for (size_t j = i + 1; j < n; ++j) {
      char clear = ClearLeg(corners_[i], corners_[j]) ? 1 : 0;
      sees_[i * n + j] = clear;
      sees_[j * n + i] = clear;
    }
  }
}

bool ObstacleMap::Inside(const GroundBox& box, glm::vec2 p) const {
  return p.x > box.min.x + kSlack && p.x < box.max.x - kSlack && p.y > box.min.y + kSlack &&
         p.y < box.max.y - kSlack;
}

bool ObstacleMap::BlockedBy(const GroundBox& box, glm::vec2 a, glm::vec2 b) const {
  // Clip the leg a + t (b - a), t in 0..1, against the box's inside, one axis at a time.
  float t0 = 0.0f, t1 = 1.0f;
  const glm::vec2 d = b - a;
  for (int axis = 0; axis < 2; ++axis) {
    const float lo = box.min[axis] + kSlack, hi = box.max[axis] - kSlack;
    if (std::abs(d[axis]) < 1e-9f) {
      if (a[axis] <= lo || a[axis] >= hi) return false;
      continue;
    }
    float enter = (lo - a[axis]) / d[axis], leave = (hi - a[axis]) / d[axis];
    if (enter > leave) std::swap(enter, leave);
    t0 = std::max(t0, enter);
    t1 = std::min(t1, leave);
    if (t0 >= t1) return false;
  }
  return true;
}

bool ObstacleMap::ClearLeg(glm::vec2 a, glm::vec2 b) const {
  for (size_t i = 0; i < boxes_.size(); ++i) {
    const GroundBox* box = &boxes_[i];
    if (Inside(*box, a) || Inside(*box, b)) {
      box = &cores_[i];
      // Standing on the rock itself: nothing to keep off any more.
      if (Inside(*box, a) || Inside(*box, b)) continue;
    }
    if (BlockedBy(*box, a, b)) return false;
  }
  return true;
}

void ObstacleMap::SetStart(glm::vec2 from) {
  if (searched_ && from == start_) return;
  start_ = from;
  searched_ = false;
}

void ObstacleMap::Search() const {
  if (searched_) return;
  searched_ = true;
  const size_t n = corners_.size();
  ways_.resize(n);
  for (size_t i = 0; i < n; ++i) {
    ways_[i].cost = ClearLeg(start_, corners_[i]) ? glm::distance(start_, corners_[i]) : kNoWay;
    ways_[i].previous = -1;
  }
  // Dijkstra over a graph of a few dozen corners at most: the plain quadratic form.
  std::vector<char>& done = done_;
  done.assign(n, 0);
  for (size_t round = 0; round < n; ++round) {
    int best = -1;
    for (size_t i = 0; i < n; ++i) {
      if (!done[i] && ways_[i].cost < kNoWay &&
          (best < 0 || ways_[i].cost < ways_[size_t(best)].cost)) {
        best = int(i);
      }
    }
    if (best < 0) break;
    const size_t b = size_t(best);
    done[b] = 1;
    for (size_t j = 0; j < n; ++j) {
      if (done[j] || !sees_[b * n + j]) continue;
      float via = ways_[b].cost + glm::distance(corners_[b], corners_[j]);
      if (via < ways_[j].cost) {
        ways_[j].cost = via;
        ways_[j].previous = best;
      }
    }
  }
}

int ObstacleMap::LastCorner(glm::vec2 to, float& length) const {
  if (ClearLeg(start_, to)) {
    length = glm::distance(start_, to);
    return -1;
  }
  Search();
  length = kNoWay;
  int last = -1;
  for (size_t i = 0; i < corners_.size(); ++i) {
    const Way& way = ways_[i];
    if (way.cost == kNoWay) continue;
    float total = way.cost + glm::distance(corners_[i], to);
    if (total < length && ClearLeg(corners_[i], to)) {
      length = total;
      last = int(i);
    }
  }
  return last;
}

float ObstacleMap::WayLength(glm::vec2 to) const {
  float length = kNoWay;
  LastCorner(to, length);
  return length;
}

glm::vec2 ObstacleMap::NextPoint(glm::vec2 to) const {
  float length = kNoWay;
  int i = LastCorner(to, length);
  if (i < 0) return to;
  while (ways_[size_t(i)].previous >= 0) i = ways_[size_t(i)].previous;
  return corners_[size_t(i)];
}

}  // namespace app
