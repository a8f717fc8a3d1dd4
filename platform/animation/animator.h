#pragma once
// An animation controller: float parameters and triggers by name, and the leg pose of the body it
// animates. The pose follows the parameters the game sets:
//   "WalkSpeed" (0 at rest, 1 at the agent's full speed) sets the stride and how fast the walk
//   cycle turns;
//   trigger "Fall" folds the legs in under the body; trigger "Walk" puts them back out.
// The pose advances after all per-frame work (LateUpdate), so it shows this frame's parameters.
//
// Triggers stay set until the controller consumes them ("Walk" and "Fall" on the next pose
// update) or the game resets them; a trigger the controller has no use for stays set.

#include <limits>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/animation/leg_pose.h"
#include "platform/content/field_list.h"
#include "platform/scene/component.h"

namespace platform {

class Animator : public Component {
  SINKHOLE_COMPONENT(Animator)
 public:
  // Walk cycles per second at WalkSpeed 1.
  float strideRate = 2.5f;
  // Seconds for the legs to fold in or out.
  float tuckTime = 0.15f;
  // Playback speed of the whole controller.
  float speed = 1.0f;

  void SetFloat(std::string_view name, float value);
  // 0 for a parameter never set.
  float GetFloat(std::string_view name) const;
  void SetTrigger(std::string_view name);
  void ResetTrigger(std::string_view name);
  bool GetTrigger(std::string_view name) const;

  const LegPose& legPose() const { return pose_; }
  // Whether the legs are heading for the folded pose (a "Fall" was consumed last).
  bool falling() const { return tuckTarget_ > 0.5f; }

  // Moves the pose on by dt seconds; LateUpdate calls it with the frame time.
  void Advance(float dt);
  void Awake() override;
  void LateUpdate() override;

  static void Fields(FieldList<Animator>& f);

 private:
  bool ConsumeTrigger(std::string_view name);
  // The parameter's slot in floats_, or -1 while it was never set.
  int FindFloat(std::string_view name) const;

  std::vector<std::pair<std::string, float>> floats_;
  std::vector<std::string> triggers_;
  LegPose pose_;
  float tuckTarget_ = 0.0f;
  // Every insect's animator advances every frame: WalkSpeed, which the insect sets every frame,
  // is held here rather than among the named parameters, and the stride's easing is kept for the
  // last frame time rather than worked out again each time.
  float walkSpeed_ = 0.0f;
  float easeDt_ = std::numeric_limits<float>::quiet_NaN();
  float ease_ = 0.0f;
};

}  // namespace platform
