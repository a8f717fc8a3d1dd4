#pragma once
// The tween manager's pooled record of one tween. Internal to the tweening library: game code
// holds Tween handles, never records.

#include <cstdint>
#include <functional>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <vector>

#include "platform/scene/object.h"
#include "platform/tween/easing.h"

namespace platform {

enum class TweenKind : uint8_t {
  Value,     // a getter and a setter of 1 to 4 floats
  Position,  // world position
  LocalPosition,
  PositionAxis,  // one component of the world position
  LocalPositionAxis,
  LocalScale,
  Rotation,  // world rotation to Euler angles, shortest way per angle
  LocalRotation,
  RotationTo,  // world rotation to a quaternion (slerp)
  LocalRotationTo,
  LookAt,         // world rotation towards a point fixed when the tween starts
  ShakePosition,  // local position
  ShakeRotation,  // local rotation, offsets in Euler degrees
  ShakeScale,     // local scale
  Jump,           // world position
  LocalJump,
  Sequence,
  Callback,  // a sequence's callback: a zero-length child whose completion is the call
};

enum class LoopType : uint8_t { Restart, Yoyo };

// How a shake picks the direction of each kick.
enum class ShakeRandomness : uint8_t {
  Full,      // anywhere within `randomness` degrees of straight back
  Harmonic,  // the same, within half that spread: a steadier back-and-forth
};

struct ShakeSettings {
  glm::vec3 strength{1.0f};
  int vibrato = 10;
  float randomness = 90.0f;
  bool fadeOut = true;
  ShakeRandomness mode = ShakeRandomness::Full;
  uint32_t seed = 0;
};

struct JumpSettings {
  float power = 1.0f;
  int jumps = 1;
};

inline constexpr uint32_t kNoTween = UINT32_MAX;

struct TweenRecord {
  // Identity; survive Reset.

  // State.
  bool ended = false;              // completed or killed; released at the end of the next update
  bool started = false;            // start values captured (after the delay)
  bool stepping = false;           // its step (and the callbacks it runs) is on the call stack
  bool completeRequested = false;  // Kill(true) from within its own step
  double time = 0;                 // seconds since creation, delay included (top-level tweens only)

  // Settings.
  TweenKind kind = TweenKind::Value;
  uint8_t components = 3;  // Value kind: how many of the four floats are meaningful
  uint8_t axis = 0;        // PositionAxis kinds
  ObjectId target;         // for kill-by-target; a tween ends when its target is destroyed
  ObjectId transform;      // the transform driven by the transform kinds
  Ease ease = kDefaultEase;
  float duration = 0;  // a speed until the start when speedBased
  float delay = 0;
  bool speedBased = false;
  bool snapping = false;
  bool hasStart = false;
  int loops = 1;  // -1: forever
  LoopType loopType = LoopType::Restart;

  // Values. Vectors use x..; rotations keep Euler degrees in start/end and the exact quaternions
  // beside them.
  glm::vec4 start{0.0f};
  glm::vec4 end{0.0f};
  glm::quat startRotation{1, 0, 0, 0};
  glm::quat endRotation{1, 0, 0, 0};
  glm::vec3 up{0, 1, 0};
  ShakeSettings shake;
  JumpSettings jump;

  std::function<glm::vec4()> get;
  std::function<void(glm::vec4)> set;
  std::function<void()> onComplete;
  std::function<void()> onUpdate;

  // Sequences: the owning sequence of a child, its start inside it, and a sequence's children in
  // order of their start.
  uint32_t parent = kNoTween;
  double at = 0;
  std::vector<uint32_t> children;
  double cursor = 0;      // where the next Append goes
  double lastInsert = 0;  // where a Join goes

  // Back to the settings of a new tween, keeping the children's storage.
  void Reset() {
    ended = started = stepping = completeRequested = false;
    time = 0;
    kind = TweenKind::Value;
    components = 3;
    axis = 0;
    target = transform = {};
    ease = kDefaultEase;
    duration = delay = 0;
    speedBased = snapping = hasStart = false;
    loops = 1;
    loopType = LoopType::Restart;
    start = end = glm::vec4(0.0f);
    startRotation = endRotation = glm::quat(1, 0, 0, 0);
    up = {0, 1, 0};
    shake = {};
    jump = {};
    get = nullptr;
    set = nullptr;
    onComplete = nullptr;
    onUpdate = nullptr;
    parent = kNoTween;
    at = cursor = lastInsert = 0;
    children.clear();
  }
};

}  // namespace platform
