#include "ui/countdown_cue.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "game_flow/timer.h"
#include "platform/time.h"
#include "ui/canvas_manager.h"

namespace game {

void CountdownCue::Fields(platform::FieldList<CountdownCue>& f) {
  f.Add("pulseTarget", &CountdownCue::pulseTarget);
  f.Add("timerLabel", &CountdownCue::timerLabel);
  f.Add("warnColor", &CountdownCue::warnColor);
  f.Add("pulseFrom", &CountdownCue::pulseFrom).Min(0);
  f.Add("pulseScale", &CountdownCue::pulseScale);
  f.Add("bigNumber", &CountdownCue::bigNumber);
  f.Add("bigFrom", &CountdownCue::bigFrom).Min(0);
}

void CountdownCue::Update() {
  Timer* timer = Timer::instance.Get();
  const bool running = timer && timer->isTimerActive() && timer->remainingDuration() > 0.0f;
  if (!running) {
    // The time is up (or was stopped): the figures make way for the time's-up banner.
    if (numberShown_) {
      if (platform::Text* number = bigNumber.Get()) number->gameObject().SetActive(false);
      numberShown_ = false;
    }
    if (platform::GameObject* target = pulseTarget.Get()) {
      if (warned_) target->transform().SetLocalScale(glm::vec3(1.0f));
    }
    return;
  }
  const float remaining = timer->remainingDuration();
  // The timer steps whole seconds; each step is a beat.
  const int whole = static_cast<int>(std::ceil(remaining - 1e-3f));
  if (whole != lastWhole_) {
    lastWhole_ = whole;
    sinceStep_ = 0.0f;
    if (whole <= bigFrom && whole >= 1) ShowNumber(whole);
  } else {
    sinceStep_ += platform::Time::deltaTime();
  }
  if (remaining > pulseFrom) return;
  platform::Text* label = timerLabel.Get();
  if (!warned_) {
    warned_ = true;
    if (label) labelColour_ = label->color;
  }
  // A quick swell at each second, easing back before the next one.
  const float beat = std::clamp(1.0f - sinceStep_ / 0.45f, 0.0f, 1.0f);
  const float swell = beat * beat;
  if (label) {
    platform::Colour c = warnColor;
    // The red flares white-hot on the beat.
    c.g = std::min(1.0f, c.g + 0.55f * swell);
    c.b = std::min(1.0f, c.b + 0.55f * swell);
    label->SetColour(c);
  }
  if (platform::GameObject* target = pulseTarget.Get()) {
    target->transform().SetLocalScale(glm::vec3(1.0f + (pulseScale - 1.0f) * swell));
  }
  if (numberShown_) {
    if (platform::Text* number = bigNumber.Get()) {
      // Slams in large, settles, and fades before the next figure.
      const float slam = 1.0f + 0.45f * std::exp(-sinceStep_ * 12.0f);
      number->transform().SetLocalScale(glm::vec3(slam));
      number->SetAlpha(std::clamp(1.0f - (sinceStep_ - 0.55f) / 0.35f, 0.0f, 1.0f));
    }
  }
}

void CountdownCue::ShowNumber(int seconds) {
  platform::Text* number = bigNumber.Get();
  if (!number) return;
  // The figures take the screen to the end of the countdown, from the first of them on: whatever
  // shows is called off, and nothing slips in between two figures.
  if (CanvasManager* canvas = CanvasManager::instance.Get(); canvas && !numberShown_) {
    canvas->headlines.Preempt(double(seconds));
  }
  number->SetText(std::to_string(seconds));
  number->SetAlpha(1.0f);
  number->transform().SetLocalScale(glm::vec3(1.45f));
  number->gameObject().SetActive(true);
  numberShown_ = true;
}

}  // namespace game
