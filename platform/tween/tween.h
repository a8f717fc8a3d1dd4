#pragma once
// A handle to one tween: a slot index and a generation, cheap to copy and safe to keep after the
// tween has ended (it then reads inactive and ignores every call).
//
// Settings are chained after creation and take effect when the tween starts, at its first frame
// after the delay:
//
//   Tweens::LocalScale(t, 0.7f * s, 0.35f).OnComplete([this] { Grow(); });
//   co_await Tweens::MoveY(t, y + 100, 0.5f).SetEase(Ease::Linear).SetDelay(0.2f);
//
// `co_await tween` inside a timed sequence resumes on the first frame after the tween completed
// or was killed.

#include <cstdint>
#include <functional>
#include <glm/glm.hpp>

#include "platform/sequence/routine.h"
#include "platform/tween/easing.h"
#include "platform/tween/tween_record.h"

namespace platform {

class Object;

class Tween {
 public:
  Tween() = default;

  // Until it completes or is killed (a delayed tween is active while it waits).
  bool IsActive() const;
  // Stops the tween where it is; with `complete`, jumps it to its end first and calls
  // OnComplete. Nothing happens to a tween that has already ended.
  void Kill(bool complete = false) const;

  Tween& SetEase(Ease ease);
  Tween& SetDelay(float seconds);
  // Reads the duration given at creation as a speed: units per second (degrees per second for
  // rotations); the duration becomes distance / speed when the tween starts.
  Tween& SetSpeedBased(bool speedBased = true);
  // loops -1 repeats forever. Ignored by sequences.
  Tween& SetLoops(int loops, LoopType type = LoopType::Restart);
  // Rounds every written component to a whole number (positions, scales and plain values).
  Tween& SetSnapping(bool snapping = true);
  // The object the tween belongs to for KillTweensOf and for ending with it; the transform kinds
  // already belong to their transform.
  Tween& SetTarget(const Object& target);
  // Starts from this value instead of the current one (rotations: Euler degrees), and with
  // `applyNow` puts the target there at once, delay or not. A single float fills every component.
  Tween& From(float value, bool applyNow = true);
  Tween& From(glm::vec2 value, bool applyNow = true);
  Tween& From(glm::vec3 value, bool applyNow = true);
  Tween& From(glm::vec4 value, bool applyNow = true);
  Tween& OnComplete(std::function<void()> callback);
  // Called on every frame the tween moves, after the new value was written.
  Tween& OnUpdate(std::function<void()> callback);

  // The duration in seconds (known only after the start for speed-based tweens); for a
  // sequence, its length so far. 0 for an ended tween.
  float Duration() const;

  WaitPoll operator co_await() const { return {&Done, Pack()}; }

  uint32_t index() const { return index_; }
  uint32_t generation() const { return generation_; }
  friend bool operator==(const Tween&, const Tween&) = default;

 protected:
  friend class TweenManager;
  Tween(uint32_t index, uint32_t generation) : index_(index), generation_(generation) {}
  TweenRecord* Live() const;

 private:
  uint64_t Pack() const { return (uint64_t(generation_) << 32) | index_; }
  static bool Done(uint64_t packed);

  uint32_t index_ = 0;
  uint32_t generation_ = 0;  // 0 names no tween
};

}  // namespace platform
