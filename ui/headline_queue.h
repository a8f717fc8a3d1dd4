#pragma once
// The HUD's headlines (SIZE UP!, HALF TIME!, the last seconds' figures, TIME'S UP!, the call to
// fire, the too-small warning) take turns: each books the next free slot of its length and
// waits for it, so two never share the screen. A headline that would wait past its own patience
// is dropped instead, as news that comes too late is no news. The countdown's end takes the
// screen at once (Preempt): a headline waiting or showing then is called off, and one that
// shows checks its ticket after each step of its animation and leaves when it is no longer
// current.

#include <cstdint>

#include "platform/scene.h"
#include "platform/time.h"

namespace game {

class HeadlineQueue {
 public:
  struct Ticket {
    double wait = -1.0;  // seconds until the slot; negative: refused
    uint32_t generation = 0;
    uint32_t serial = 0;
    bool granted() const { return wait >= 0.0; }
  };

  // Books a slot `seconds` long, unless it would start more than `patience` seconds from now.
  Ticket Book(double seconds, double patience = 1e9) {
    const double now = platform::Time::timeAsDouble();
    // A new scene's clock may start below a slot booked in the last one.
    if (freeAt_ > now + kLongest) freeAt_ = now;
    const double start = freeAt_ > now ? freeAt_ : now;
    if (start - now > patience) return {};
    freeAt_ = start + seconds;
    return {start - now, generation_, ++serial_};
  }
  // The screen from now for `seconds`: everything booked before is called off.
  Ticket Preempt(double seconds) {
    ++generation_;
    freeAt_ = platform::Time::timeAsDouble() + seconds;
    if (platform::GameObject* shown = shown_.Get()) shown->SetActive(false);
    shown_ = nullptr;
    return {0.0, generation_, ++serial_};
  }
  // The object a headline shows on its ticket: the next Preempt hides it, and an earlier
  // headline that ends after a later one has taken the same object leaves it alone.
  void Show(const Ticket& ticket, platform::GameObject& object) {
    shown_ = &object;
    shownSerial_ = ticket.serial;
    object.SetActive(true);
  }
  // Hides the object shown on this ticket, unless a later headline has it now.
  void Hide(const Ticket& ticket, platform::GameObject* object) {
    if (!object || shownSerial_ != ticket.serial) return;
    object->SetActive(false);
    shown_ = nullptr;
  }
  // Whether a headline may (still) show on this ticket.
  bool Current(const Ticket& ticket) const {
    return ticket.granted() && ticket.generation == generation_;
  }
  // Whether a headline shows (or is booked) now.
  bool busy() const { return freeAt_ > platform::Time::timeAsDouble(); }

 private:
  static constexpr double kLongest = 60.0;
  double freeAt_ = 0.0;
  uint32_t generation_ = 0;
  uint32_t serial_ = 0;
  platform::Weak<platform::GameObject> shown_;
  uint32_t shownSerial_ = 0;
};

}  // namespace game
