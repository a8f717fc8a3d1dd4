#include "game_flow/timer.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "game_flow/game_manager.h"
#include "game_flow/level_display.h"
#include "game_flow/sound_names.h"
#include "platform/audio.h"
#include "platform/input.h"
#include "platform/tween.h"
#include "ui/canvas_manager.h"

namespace game {

using platform::Ease;
using platform::Tweens::Fill;
using platform::Tweens::Tint;

namespace {

// At least two digits, a minus sign in front of them when negative.
void AppendTwoDigits(std::string& out, int value) {
  if (value < 0) out += '-';
  std::string digits = std::to_string(std::abs(value));
  if (digits.size() < 2) out += '0';
  out += digits;
}

}  // namespace

std::string Timer::TimeLabel(float remaining) {
  // Never a time below zero: the countdown ends there (a negative start is a designer's slip).
  remaining = std::max(remaining, 0.0f);
  int minutes = static_cast<int>(std::floor(remaining / 60.0f));
  // nearbyint rounds in the default mode, to nearest with ties to even.
  int seconds = static_cast<int>(std::nearbyint(std::fmod(remaining, 60.0f)));
  if (seconds == 60) {
    seconds = 0;
    minutes += 1;
  }
  std::string out;
  AppendTwoDigits(out, minutes);
  out += ':';
  AppendTwoDigits(out, seconds);
  return out;
}

void Timer::Update() {
  if (platform::Input::GetKeyDown(platform::Key::Q)) _isTimerActive = false;
}

void Timer::StartCountdown(int duration) {
  (void)duration;
  // One countdown per level: a second start would run a second counter beside the first and
  // halve the level's time.
  if (_countdownStarted) return;
  _countdownStarted = true;
  _isTimerActive = true;
  StartSequence(Counter());
  // A countdown that ended at once has deactivated the timer, and these are refused: neither cue
  // shows.
  StartSequence(HalfTime(_remainingDuration * 0.5f));
  StartSequence(LastSeconds(_remainingDuration - 10.0f));
}

void Timer::AddTime(float extraTime) {
  LevelDisplay* level = LevelDisplay::instance.Get();
  float base = level ? static_cast<float>(level->levelDurationInSecond) : 0.0f;
  _remainingDuration = base + extraTime;
  UpdateTime();
}

void Timer::UpdateTime() {
  if (platform::Text* label = timerText.Get()) label->SetText(TimeLabel(_remainingDuration));
}

platform::Routine Timer::Counter() {
  startedDuration = _remainingDuration;
  while (_remainingDuration > 0.0f && _isTimerActive) {
    // Time upgrades are fractions of a second too: a start such as 2.5 first counts its half
    // second, so the later steps land on whole seconds and the last one lands on zero.
    float step = _remainingDuration - std::ceil(_remainingDuration - 1.0f);
    if (step <= 0.0f || step > 1.0f) step = 1.0f;
    float share = (_remainingDuration - step) / startedDuration;
    if (platform::Image* bar = fillImage.Get()) {
      Fill(*bar, share, step).SetEase(Ease::Linear);
      Tint(*bar, fillColor.Evaluate(share), step).SetEase(Ease::Linear);
    }
    co_await platform::Wait(step);
    _remainingDuration = std::max(_remainingDuration - step, 0.0f);
    UpdateTime();
    // The last seconds tick, the final three higher; the whistle below marks zero itself.
    if (_remainingDuration > 0.0f && _remainingDuration <= sounds::kTickSeconds + 0.01f) {
      platform::Audio::Play(sounds::kTick, _remainingDuration <= 3.01f ? 1.33f : 1.0f);
    }
  }

  if (platform::Image* bar = fillImage.Get()) {
    Fill(*bar, 0.0f, 1.0f).SetEase(Ease::Linear);
    Tint(*bar, fillColor.Evaluate(0.0f), 1.0f).SetEase(Ease::Linear);
  }
  platform::Audio::Play(sounds::kTimeUp);
  if (GameManager* manager = GameManager::instance.Get()) manager->ToNextPhase();
  if (CanvasManager* canvas = CanvasManager::instance.Get()) {
    canvas->StartSequence(canvas->TimeIsUp());
  }
  // Ends the half-time and last-seconds cues if they are still waiting.
  gameObject().SetActive(false);
}

platform::Routine Timer::HalfTime(float duration) {
  co_await platform::Wait(duration);
  platform::Weak<platform::Text> label = halfTimeText;
  if (!label) co_return;
  // A headline of its own: it waits a moment for one on screen (a size-up), gives up when that
  // would make it late, and leaves when the countdown's end takes the screen.
  CanvasManager* canvas = CanvasManager::instance.Get();
  HeadlineQueue::Ticket ticket;
  if (canvas) {
    ticket = canvas->headlines.Book(kHalfTimeSeconds, 1.0);
    if (!ticket.granted()) co_return;
    if (ticket.wait > 0.0) co_await platform::Wait(ticket.wait);
  }
  // Called off (the countdown's end took the screen): the queue has hidden it already.
  auto gone = [&] {
    CanvasManager* hud = CanvasManager::instance.Get();
    return !label || (canvas && hud && !hud->headlines.Current(ticket));
  };
  if (gone()) co_return;
  platform::GameObject& cue = label->gameObject();
  if (CanvasManager* hud = CanvasManager::instance.Get(); hud && canvas) {
    hud->headlines.Show(ticket, cue);
  } else {
    cue.SetActive(true);
  }
  platform::Audio::Play(sounds::kHalfTime);
  platform::Transform& t = cue.transform();
  co_await platform::Tweens::Scale(t, glm::vec3(1.0f), 1.0f).From(glm::vec3(0.0f));
  if (gone()) co_return;
  co_await platform::Tweens::ShakePosition(t, 1.0f, 1.0f, 1, 90.0f, false, true,
                                           platform::ShakeRandomness::Full);
  if (gone()) co_return;
  co_await platform::Tweens::Scale(t, glm::vec3(0.0f), 1.0f);
}

platform::Routine Timer::LastSeconds(float duration) {
  co_await platform::Wait(duration);
  platform::Text* label = timerText.Get();
  if (!label) co_return;
  platform::Tweens::ShakePosition(label->transform(), 10.0f, 7.0f, 20, 180.0f, false, false,
                                  platform::ShakeRandomness::Full)
      .SetEase(Ease::Linear);
}

}  // namespace game
