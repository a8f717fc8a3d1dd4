#include "hole/pickup_trigger.h"

#include "game_flow/game_manager.h"
#include "hole/player.h"
#include "insects/insect_display.h"

namespace game {

void PickupTrigger::OnTriggerEnter(platform::Collider& other) {
  // An insect's collider may hang on a child of the insect's body (its collider parent), so the
  // insect is the collider's own object when that carries the InsectDisplay, else the object of
  // the rigid body the collider belongs to. The tag is read on that same object: it is the insect
  // that is "Pickable", as the level counts it, not whichever part of it touched the volume.
  platform::GameObject* body = &other.gameObject();
  if (!body->GetComponent<InsectDisplay>()) {
    if (platform::Rigidbody* rigidbody = other.attachedRigidbody()) body = &rigidbody->gameObject();
  }
  if (!body->CompareTag("Pickable")) return;
  InsectDisplay* insect = body->GetComponent<InsectDisplay>();
  if (!insect) return;
  GameManager* manager = GameManager::instance.Get();
  if (Player* hole = manager ? manager->player.Get() : nullptr) hole->PickUp(*insect);
}

}  // namespace game
