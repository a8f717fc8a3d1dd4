/*
 * Sends each arriving insect into the area once, however many colliders it has. _inside holds one
 * entry per insect with its collider count and its running jump; enter and exit both adjust the
 * count and drop entries that Gone reports as finished.
 */
#include "phase_two/end_area.h"

#include <algorithm>

#include "game_flow/level_display.h"
#include "insects/insect_display.h"
#include "platform/tween.h"

namespace game {

namespace Tweens = platform::Tweens;

bool EndArea::Gone(const Inside& entry) const {
  if (!entry.insect.Get()) return true;
  // Both conditions are needed: the hop lifts the insect out of the volume, so its count can reach
  // 0 while the jump still runs.
  return entry.colliders <= 0 && !platform::SequenceScheduler::Instance().IsRunning(entry.jump);
}

void EndArea::OnTriggerEnter(platform::Collider& other) {
  InsectDisplay* insect = InsectDisplay::FromCollider(other);
  if (!insect) return;
  // Finished entries go before the search, so an insect coming back later is treated as a new
  // arrival.
  std::erase_if(_inside, [this](const Inside& e) { return Gone(e); });
  auto it = std::find_if(_inside.begin(), _inside.end(),
                         [insect](const Inside& e) { return e.insect.Get() == insect; });
  if (it != _inside.end()) {
    it->colliders += 1;
    return;
  }
  const platform::SequenceId jump =
      StartSequence(insect->JumpToHole(transform().position() - glm::vec3(0.0f, kJumpDepth, 0.0f)));
  _inside.push_back({insect, 1, jump});
  if (LevelDisplay* level = LevelDisplay::instance.Get()) level->InsectCompletedRun();
}

void EndArea::OnTriggerExit(platform::Collider& other) {
  InsectDisplay* insect = InsectDisplay::FromCollider(other);
  for (Inside& e : _inside) {
    // A null insect can match only entries whose own insect is destroyed, and those are erased
    // below whatever their count.
    if (e.insect.Get() == insect) e.colliders -= 1;
  }
  std::erase_if(_inside, [this](const Inside& e) { return Gone(e); });
}

void EndArea::EndGameEffect() {
  platform::Transform& t = transform();
  // A transform tween completes only while its object lives, so the callback may use it.
  Tweens::Scale(t, 1.2f * t.localScale(), 0.3f).OnComplete([&t] {
    Tweens::Scale(t, glm::vec3(1.0f), 0.6f).SetEase(platform::Ease::OutBounce);
  });
}

}  // namespace game
