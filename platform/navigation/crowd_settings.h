#pragma once
// How the crowd moves its agents.
//
// Obstacle avoidance (Detour's velocity sampling, which steers agents round each other before
// they touch) is off by default: it costs about four times the crowd update. Without it agents
// still never overlap, because the crowd pushes touching agents apart every frame; they only
// stop bending their paths early to pass each other.

#include <algorithm>

namespace platform {

struct CrowdSettings {
  bool obstacleAvoidance = false;
  // 0 (coarse, cheapest) to 3 (finest) sampling of avoidance velocities.
  int avoidanceQuality = 3;
  // Steers agents apart as well as resolving overlaps.
  bool separation = false;
  float separationWeight = 2.0f;
  // Agents the crowd holds before it grows (growing re-creates it, once per doubling).
  int initialCapacity = 256;
  // Sizes the crowd's neighbour grid; larger agents still work, a little slower.
  float maxAgentRadius = 2.0f;

  // How far round an agent of `radius` the crowd looks for other agents. Avoidance and
  // separation steer by agents well ahead, so they look twelve radii out; without them the
  // crowd only pushes touching agents apart, which needs no more than the two radii (the
  // largest the grid is sized for) and a quarter more for what they close in one update. The
  // crowd keeps the first 32 agents its grid holds in the range, row by row, and the six nearest
  // of those: in a dense crowd a wide range fills up with far rows and misses the agents
  // touching it.
  float NeighbourRange(float radius) const {
    if (obstacleAvoidance || separation) return std::max(radius * 12.0f, 0.5f);
    return (radius + std::max(radius, maxAgentRadius)) * 1.25f;
  }
};

}  // namespace platform
