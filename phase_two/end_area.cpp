#include "phase_two/end_area.h"

#include "game_flow/level_display.h"
#include "insects/insect_display.h"
#include "platform/tween.h"

namespace game {

namespace Tweens = platform::Tweens;

void EndArea::OnTriggerEnter(platform::Collider& other) {
  InsectDisplay* insect = InsectDisplay::FromCollider(other);
  if (!insect) return;
  StartSequence(insect->JumpToHole(transform().position() - glm::vec3(0.0f, kJumpDepth, 0.0f)));
  if (LevelDisplay* level = LevelDisplay::instance.Get()) level->InsectCompletedRun();
}

void EndArea::EndGameEffect() {
  platform::Transform& t = transform();
  // A transform tween completes only while its object lives, so the callback may use it.
  Tweens::Scale(t, 1.2f * t.localScale(), 0.3f).OnComplete([&t] {
    Tweens::Scale(t, glm::vec3(1.0f), 0.6f).SetEase(platform::Ease::OutBounce);
  });
}

}  // namespace game
