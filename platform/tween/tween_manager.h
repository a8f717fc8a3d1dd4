#pragma once
// Runs every tween of the process. Hooked into the frame loop by Install, it advances each tween
// once per frame by the frame's time, after the timed sequences resumed.
//
// Tweens advance in the order they were created, so when two tweens drive the same value the
// newer one writes last and wins. A tween created during the frame, before the tween phase,
// already moves by that whole frame; one created by a tween callback moves from the next frame.
//
// Records are pooled: once the pool has grown to the number of tweens alive at a time, creating,
// running and ending tweens allocates nothing (beyond what a callback's captures need). The pool
// starts with room for the tweens a standard level runs at once, so even the first level plays
// without growing it.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

#include "platform/core/slot_pool.h"
#include "platform/tween/tween.h"
#include "platform/tween/tween_record.h"

namespace platform {

class Engine;
class Object;

class TweenManager {
 public:
  static TweenManager& Instance();

  // Adds the per-frame update to the engine's Tweens phase; once per engine. Returns the hook id.
  static int Install(Engine& engine);

  void Update(double dt);

  // Kills every tween (sequence children included) whose target is this object; returns how
  // many.
  int KillTweensOf(const Object& target, bool complete = false);
  int KillAll(bool complete = false);
  // Top-level tweens that have not ended, delayed ones included.
  size_t activeCount() const;

  // For the tween kinds: a new record of this kind, set to defaults and queued to run.
  Tween Create(TweenKind kind);
  TweenRecord* Find(Tween tween);
  // Writes a value to the tween's target, as the tween itself would at that value.
  void WriteStart(uint32_t index);
  // Makes `child` part of `sequence` at `at` seconds into it; false (and a log line) when the
  // child cannot be added.
  bool Adopt(uint32_t sequence, uint32_t child, double at);
  void Kill(uint32_t index, bool complete);

 private:
  TweenManager();

  TweenRecord& At(uint32_t index) { return records_[index]; }
  bool TargetsAlive(const TweenRecord& r) const;
  void Startup(TweenRecord& r);
  // Moves the tween to `t` seconds since its beginning (delay included); true once it has ended.
  bool Step(uint32_t index, double t, bool forceEnd);
  // Writes the value for `local` seconds after the delay (the end with forceEnd); true when that
  // is the end.
  bool Advance(uint32_t index, double local, bool forceEnd);
  void Apply(uint32_t index, double local, float progress, bool final);
  void Write(TweenRecord& r, glm::vec4 value);
  void WriteRotation(TweenRecord& r, glm::quat q);
  glm::vec4 Read(const TweenRecord& r) const;
  void End(uint32_t index);
  void Release(uint32_t index);

  bool Used(uint32_t index) const { return records_.used(index); }

  // A deque, so callbacks can add tweens while one is running.
  SlotPool<TweenRecord, std::deque> records_;
  std::vector<uint32_t> active_;  // top-level tweens in creation order
};

namespace Tweens {
// Kills every tween of `target` (see TweenManager::KillTweensOf); returns how many.
inline int KillTweensOf(const Object& target, bool complete = false) {
  return TweenManager::Instance().KillTweensOf(target, complete);
}
}  // namespace Tweens

}  // namespace platform
