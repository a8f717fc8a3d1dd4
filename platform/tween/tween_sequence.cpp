/*
 * Builds a sequence's timeline by turning each call into a child tween and an offset in seconds,
 * which TweenManager::Adopt attaches to the sequence. Append takes the sequence's current duration
 * as the offset, Join the last insert time, and Insert the caller's own. When Live() gives null,
 * the calls change nothing and still return the handle for chaining.
 */
#include "platform/tween/tween_sequence.h"

#include <algorithm>

#include "platform/tween/tween_manager.h"

namespace platform {

void TweenSequence::Add(Tween tween, double at) {
  TweenRecord* self = Live();
  TweenRecord* child = TweenManager::Instance().Find(tween);
  if (!self || !child) return;
  TweenManager::Instance().Adopt(index(), tween.index(), at);
}

TweenSequence& TweenSequence::Append(Tween tween) {
  if (TweenRecord* r = Live()) Add(tween, r->duration);
  return *this;
}

TweenSequence& TweenSequence::Join(Tween tween) {
  if (TweenRecord* r = Live()) Add(tween, r->lastInsert);
  return *this;
}

TweenSequence& TweenSequence::Insert(float atSeconds, Tween tween) {
  Add(tween, std::max(0.0f, atSeconds));
  return *this;
}

void TweenSequence::AddCallback(std::function<void()> callback, double at) {
  // Checked before Create, because a Callback tween made for a dead sequence would stay queued
  // with no parent.
  if (!Live()) return;
  Tween call = TweenManager::Instance().Create(TweenKind::Callback);
  TweenManager::Instance().Find(call)->onComplete = std::move(callback);
  Add(call, at);
}

TweenSequence& TweenSequence::AppendCallback(std::function<void()> callback) {
  if (TweenRecord* r = Live()) AddCallback(std::move(callback), r->duration);
  return *this;
}

TweenSequence& TweenSequence::InsertCallback(float atSeconds, std::function<void()> callback) {
  AddCallback(std::move(callback), std::max(0.0f, atSeconds));
  return *this;
}

TweenSequence& TweenSequence::AppendInterval(float seconds) {
  // Moves the end without adding a child: at duration 2, an interval of 0.5 puts the next Append
  // at 2.5. Negative seconds count as zero.
  if (TweenRecord* r = Live()) r->duration += std::max(0.0f, seconds);
  return *this;
}

namespace Tweens {

TweenSequence Sequence() {
  return TweenSequence(TweenManager::Instance().Create(TweenKind::Sequence));
}

}  // namespace Tweens
}  // namespace platform
