#pragma once
// The level countdown: runs from the remaining time (the designer's base plus the time upgrade),
// shows minutes and seconds and a bar, and ends phase one when it reaches zero or is stopped.

#include "game_flow/execution_order.h"
#include "platform/content.h"
#include "platform/curve.h"
#include "platform/scene.h"
#include "platform/ui.h"

namespace game {

class Timer : public platform::Component {
  SINKHOLE_COMPONENT(Timer)
 public:
  static inline platform::SingletonSlot<Timer> instance;

  platform::Weak<platform::Text> timerText;
  // Time left, seconds.
  float _remainingDuration = 0.0f;
  platform::Weak<platform::Text> halfTimeText;
  platform::Weak<platform::Image> fillImage;
  // Bar colour by the share of time left (1 at the start, 0 at the end).
  platform::Gradient fillColor;

  static void Fields(platform::FieldList<Timer>& f) {
    f.Add("timerText", &Timer::timerText);
    f.Add("_remainingDuration", &Timer::_remainingDuration);
    f.Add("_isTimerActive", &Timer::_isTimerActive).RunTime();
    f.Add("halfTimeText", &Timer::halfTimeText);
    f.Add("fillImage", &Timer::fillImage);
    f.Add("fillColor", &Timer::fillColor);
    f.Add("startedDuration", &Timer::startedDuration).RunTime();
  }

  void Awake() override { instance.Claim(*this); }

  // The argument is not used: the countdown runs from the remaining time.
  void StartCountdown(int duration) {
    (void)duration;
    _isTimerActive = true;
    // The counting, the half-time cue and the last seconds come with the level timer's own part
    // of the game.
  }
  // The countdown ends at its next one-second step.
  void StopTimer() { _isTimerActive = false; }
  void AddTime(float extraTime) {
    (void)extraTime;
    // Applying the time upgrade comes with the level timer's own part of the game.
  }

  bool isTimerActive() const { return _isTimerActive; }

 private:
  bool _isTimerActive = false;
  float startedDuration = 0.0f;
};

}  // namespace game
