#pragma once
// How the crowd moves its agents.
//
// Obstacle avoidance (Detour's velocity sampling, which steers agents round each other before
// they touch) is off by default: it costs about four times the crowd update. Without it agents
// still never overlap, because the crowd pushes touching agents apart every frame; they only
// stop bending their paths early to pass each other.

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
};

}  // namespace platform
