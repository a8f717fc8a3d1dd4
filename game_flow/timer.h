#pragma once
// The level countdown: runs from the remaining time (the designer's base plus the time upgrade),
// shows minutes and seconds and a bar, and ends phase one when it reaches zero or is stopped.
// On the way it pops a half-time cue and shakes its label through the last ten seconds; both
// cues are sequences on the timer, so the timer's object going inactive at the end cancels the
// ones still waiting. Debug key Q ends phase one at the next one-second step.

#include <string>

#include "game_flow/execution_order.h"
#include "platform/content.h"
#include "platform/curve.h"
#include "platform/scene.h"
#include "platform/sequence.h"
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
  void Update() override;

  // The argument is not used: the countdown runs from the remaining time. Only the first call
  // in a level starts it.
  void StartCountdown(int duration);
  // The countdown ends at its next one-second step.
  void StopTimer() { _isTimerActive = false; }
  // Sets the remaining time to the level's base plus `extraTime`: repeated purchases of the
  // time upgrade replace each other instead of piling up.
  void AddTime(float extraTime);

  // The half-time cue's length on the screen: in, a shake, out.
  static constexpr double kHalfTimeSeconds = 3.0;
  platform::Routine HalfTime(float duration);
  platform::Routine LastSeconds(float duration);

  bool isTimerActive() const { return _isTimerActive; }
  float remainingDuration() const { return _remainingDuration; }

  // Minutes and seconds, two digits each; the seconds round half to even and 60 carries into
  // the minutes (59.5 reads 01:00, 30.5 reads 00:30).
  static std::string TimeLabel(float remaining);

 private:
  platform::Routine Counter();
  void UpdateTime();

  bool _isTimerActive = false;
  float startedDuration = 0.0f;
  bool _countdownStarted = false;
};

}  // namespace game
