#include "hole/bonus.h"

#include "hole/player.h"
#include "platform/tween.h"

namespace game {

void Bonus::OnTriggerEnter(platform::Collider& other) {
  if (_isPicked) return;
  // The hole's colliders sit on its parts (the cutting trigger), under the root that carries the
  // tag and the Player: the toucher is the nearest of the collider's object and its ancestors
  // that is tagged.
  platform::Transform* at = &other.transform();
  while (at && !at->gameObject().CompareTag("Player")) at = at->parent();
  if (!at) return;
  _isPicked = true;
  // Raising the hole happens at once; its fall back runs on the hole, so the bonus vanishing
  // cuts nothing short.
  if (Player* hole = at->gameObject().GetComponent<Player>()) {
    hole->Bonus(levelToIncrease, effectDuration);
  }
  platform::Weak<platform::GameObject> self = &gameObject();
  platform::Tweens::Scale(transform(), 0.0f, kShrinkSeconds).OnComplete([self] {
    if (platform::GameObject* object = self.Get()) object->SetActive(false);
  });
}

}  // namespace game
