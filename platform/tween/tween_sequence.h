#pragma once
// A sequence of tweens on one timeline; itself a tween (awaitable, killable, with OnComplete and
// a delay). It plays from the next tween update after it was made, like any tween.
//
//   auto seq = Tweens::Sequence();
//   seq.Append(Tweens::Scale(t, 1.0f, 1.0f).From(0.0f))
//       .Append(Tweens::ShakePosition(t, 1.0f, 1.0f, 1, 90.0f))
//       .Append(Tweens::Scale(t, 0.0f, 1.0f));
//
// A tween added to a sequence no longer runs on its own: the sequence moves it, and it starts
// (takes its start value) when the sequence reaches it, so each step begins where the one before
// ended. Its delay counts as part of its place on the timeline. Set a tween up before adding it:
// its length is read when it is added (speed-based tweens count their speed as the length, so
// give sequences plain durations). Only a tween that has not started can be added, and a
// sequence ignores SetLoops and SetEase. Killing a sequence kills what is left of its tweens.

#include <functional>

#include "platform/tween/tween.h"

namespace platform {

class TweenSequence;
namespace Tweens {
TweenSequence Sequence();
}  // namespace Tweens

class TweenSequence : public Tween {
 public:
  TweenSequence() = default;

  // At the end of the timeline.
  TweenSequence& Append(Tween tween);
  // At the same time as the tween added last.
  TweenSequence& Join(Tween tween);
  TweenSequence& Insert(float atSeconds, Tween tween);
  TweenSequence& AppendCallback(std::function<void()> callback);
  TweenSequence& InsertCallback(float atSeconds, std::function<void()> callback);
  TweenSequence& AppendInterval(float seconds);

 private:
  friend TweenSequence Tweens::Sequence();
  explicit TweenSequence(Tween tween) : Tween(tween) {}
  void Add(Tween tween, double at);
  void AddCallback(std::function<void()> callback, double at);
};

}  // namespace platform
