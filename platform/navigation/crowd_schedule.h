#pragma once
// Which agents the crowd moves in a frame, and by how long. With no focus set: all of them, by
// the frame's time, in one crowd update. With a focus (see update_focus.h), each agent moves
// when its band's interval comes round (or at once when it comes within the near radius), by all
// the frames it has owed since it last moved.
//
// Detour's crowd moves all its walking agents by one time step per update, so agents owing the
// same number of frames move together in one update, the ones owing one frame (the near ones)
// first; for each update the others are parked, marked as not walking. A parked agent stays in
// the crowd's neighbour grid where it stands, so the moving ones still keep clear of it.
//
// Frames are counted, never timed, and the stagger of the far agents comes from their crowd
// slots: the same frames give the same schedule.

#include <glm/glm.hpp>
#include <vector>

#include "platform/navigation/update_focus.h"

class dtCrowd;

namespace platform {

class NavMeshAgent;

class CrowdSchedule {
 public:
  // The longest interval a focus may ask for.
  static constexpr int kMaxInterval = 8;

  struct Moved {
    NavMeshAgent* agent;
    float seconds;
  };

  // Intervals are kept within 1..kMaxInterval and the far radius no nearer than the near one.
  void SetFocus(const NavUpdateFocus& focus);
  void ClearFocus() { focused_ = false; }
  bool focused() const { return focused_; }
  const NavUpdateFocus& focus() const { return focus_; }
  // Every how many frames an agent standing at `position` moves.
  int IntervalAt(glm::vec3 position) const;

  // Advances `crowd` by a frame of `dt` for the agents of `agents` that are due. `moved` is
  // cleared, then lists each agent the crowd moved and by how long.
  void Step(dtCrowd& crowd, const std::vector<NavMeshAgent*>& agents, float dt,
            std::vector<Moved>& moved);

 private:
  void Park(dtCrowd& crowd, int group);
  void Unpark(dtCrowd& crowd);

  // The agents on the crowd this frame, in the agents' order, with the frames they owe when due
  // (else 0): parking walks this for every group, where reading each agent's component again
  // would visit as many scattered objects.
  struct Placed {
    int crowdIndex;
    int dueGroup;
  };

  bool focused_ = false;
  NavUpdateFocus focus_;
  long frame_ = 0;
  float recent_[kMaxInterval] = {};  // the last frames' times, by frame % kMaxInterval
  // Due agents by the frames they owe (index 1..kMaxInterval).
  std::vector<NavMeshAgent*> groups_[kMaxInterval + 1];
  std::vector<Placed> placed_;
  std::vector<int> parked_;  // crowd slots parked for the update under way
};

}  // namespace platform
