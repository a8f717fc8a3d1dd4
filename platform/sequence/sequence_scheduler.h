#pragma once
// Runs every timed sequence of the process. The engine's loop sets the clock at the start of
// each frame and resumes the waiting sequences once per frame, after the per-frame callbacks.

#include <coroutine>
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/core/slot_pool.h"
#include "platform/sequence/routine.h"

namespace platform {

class SequenceScheduler {
 public:
  static SequenceScheduler& Instance();

  void SetClock(double now, uint64_t frame) {
    now_ = now;
    frame_ = frame;
  }
  double now() const { return now_; }
  uint64_t frame() const { return frame_; }

  SequenceId Start(Component& owner, Routine routine);
  void Stop(SequenceId id);
  bool IsRunning(SequenceId id) const;
  void Resume();
  size_t runningCount() const { return running_; }
  // Ends every sequence and forgets which slots were freed in which order: new sequences take
  // their slots, and so their turn in Resume, by that order, so a game session that started after
  // another would otherwise run its sequences in a different order than a first one.
  void Clear();

  // Ends every sequence owned by the component; used when its object is deactivated or
  // destroyed. Cheap for components that own none.
  static void StopOwnedBy(Component& owner);

 private:
  friend class Routine;
  friend struct WaitSeconds;
  friend struct WaitNextFrame;
  friend struct WaitPoll;
  friend struct WaitCondition;

  enum class WaitKind : uint8_t { None, Seconds, Frame, Poll, Condition };

  struct Slot {
    bool running = false;   // its step is on the call stack right now
    bool finished = false;  // returned
    bool stopped = false;   // asked to end while running
    Weak<Component> owner;
    Routine::Handle root;
    Routine::Handle leaf;  // the innermost routine, the one to resume
    WaitKind kind = WaitKind::None;
    double resumeAt = 0;
    uint64_t waitFrame = 0;
    bool (*poll)(uint64_t) = nullptr;
    uint64_t pollArg = 0;
    std::function<bool()> condition;
  };

  Slot& SlotFor(Routine::Handle h) { return slots_[h.promise().slot]; }
  void Step(uint32_t index);
  bool Ready(const Slot& slot) const;
  bool TargetsAlive(const Slot& slot) const;
  void Release(uint32_t index);
  void StopSlot(uint32_t index);

  SlotPool<Slot> slots_;
  size_t running_ = 0;
  double now_ = 0;
  uint64_t frame_ = 0;
};

}  // namespace platform
