/*
 * Decides which agents the crowd advances each frame and by how much time. Step records the
 * frame's time, sorts due agents into groups by the frames they owe, and runs one crowd update per
 * group over the summed time of those frames. Around an update that must leave some agents still,
 * Park and Unpark change the state of the others, so the two calls have to stay paired.
 */
#include "platform/navigation/crowd_schedule.h"

#include <DetourCrowd.h>

#include <algorithm>

#include "platform/navigation/nav_mesh_agent.h"

namespace platform {

void CrowdSchedule::SetFocus(const NavUpdateFocus& focus) {
  focus_ = focus;
  focus_.nearRadius = std::max(0.0f, focus.nearRadius);
  focus_.farRadius = std::max(focus_.nearRadius, focus.farRadius);
  // The lower limit of 1 keeps the modulo in Step from dividing by zero; the upper one keeps
  // intervals within what recent_ and groups_ can hold.
  focus_.midInterval = std::clamp(focus.midInterval, 1, kMaxInterval);
  focus_.farInterval = std::clamp(focus.farInterval, 1, kMaxInterval);
  focused_ = true;
}

int CrowdSchedule::IntervalAt(glm::vec3 position) const {
  if (!focused_) return 1;
  // Distance is measured on the ground plane, so height above or below the focus does not count.
  const float dx = position.x - focus_.point.x;
  const float dz = position.z - focus_.point.z;
  const float d2 = dx * dx + dz * dz;
  if (d2 <= focus_.nearRadius * focus_.nearRadius) return 1;
  if (d2 <= focus_.farRadius * focus_.farRadius) return focus_.midInterval;
  return focus_.farInterval;
}

void CrowdSchedule::Step(dtCrowd& crowd, const std::vector<NavMeshAgent*>& agents, float dt,
                         std::vector<Moved>& moved) {
  moved.clear();
  ++frame_;
  recent_[frame_ % kMaxInterval] = dt;
  if (!focused_) {
    crowd.update(dt, nullptr);
    for (NavMeshAgent* a : agents) {
      // This update has moved the agents up to the present, so a debt left standing would be
      // walked a second time under a later focus.
      a->owedFrames_ = 0;
      a->updateInterval_ = 1;
      moved.push_back({a, dt});
    }
    return;
  }

  // Room for every agent in each list, taken once the crowd is full (at the load), so that the
  // bands filling up differently from frame to frame never grow them in play.
  if (parked_.capacity() < agents.size()) {
    parked_.reserve(agents.size());
    placed_.reserve(agents.size());
    for (std::vector<NavMeshAgent*>& group : groups_) group.reserve(agents.size());
  }
  for (std::vector<NavMeshAgent*>& group : groups_) group.clear();
  placed_.clear();
  bool waiting = false;
  for (NavMeshAgent* a : agents) {
    a->dueGroup_ = 0;
    if (a->crowdIndex_ < 0) continue;
    const float* at = crowd.getAgent(a->crowdIndex_)->npos;
    const int interval = IntervalAt(glm::vec3(at[0], at[1], at[2]));
    a->updateInterval_ = interval;
    // The cap matches the frame times kept in recent_ and the last index of groups_.
    const int owed = std::min(a->owedFrames_ + 1, kMaxInterval);
    // Far agents are spread over the frames of their interval by their crowd slots.
    if (owed >= interval || (frame_ + a->crowdIndex_) % interval == 0) {
      a->dueGroup_ = owed;
      a->owedFrames_ = 0;
      groups_[owed].push_back(a);
    } else {
      a->owedFrames_ = owed;
      waiting = true;
    }
    placed_.push_back({a->crowdIndex_, a->dueGroup_});
  }

  int groupCount = 0;
  for (const std::vector<NavMeshAgent*>& group : groups_) groupCount += group.empty() ? 0 : 1;
  for (int owed = 1; owed <= kMaxInterval; ++owed) {
    if (groups_[owed].empty()) continue;
    float seconds = 0.0f;
    // Adds the last `owed` frame times, this frame's included: owing 3 on frame 10 sums entries 0,
    // 1 and 2.
    for (int back = owed - 1; back >= 0; --back) {
      seconds += recent_[(frame_ - back) % kMaxInterval];
    }
    // Parking can be skipped only when a single group is due and no agent is waiting, as a waiting
    // agent belongs to no group.
    const bool alone = groupCount == 1 && !waiting;
    if (!alone) Park(crowd, owed);
    crowd.update(seconds, nullptr);
    if (!alone) Unpark(crowd);
    for (NavMeshAgent* a : groups_[owed]) moved.push_back({a, seconds});
  }
}

void CrowdSchedule::Park(dtCrowd& crowd, int group) {
  for (const Placed& a : placed_) {
    if (a.dueGroup == group) continue;
    dtCrowdAgent* ag = crowd.getEditableAgent(a.crowdIndex);
    // Only walking agents are parked and noted, so Unpark cannot set an agent walking that was in
    // another state.
    if (ag->state != DT_CROWDAGENT_STATE_WALKING) continue;
    ag->state = DT_CROWDAGENT_STATE_INVALID;
    parked_.push_back(a.crowdIndex);
  }
}

void CrowdSchedule::Unpark(dtCrowd& crowd) {
  // This has to happen before the next group's update, whose agents may be among those just
  // parked.
  for (int slot : parked_) crowd.getEditableAgent(slot)->state = DT_CROWDAGENT_STATE_WALKING;
  parked_.clear();
}

}  // namespace platform
