/*
 * Listens for the level start only between OnEnable and OnDisable, and answers it by switching off
 * the target or, without one, the component's own object.
 */
#include "ui/hide_on_level_start.h"

#include "game_flow/event_manager.h"

namespace game {

void HideOnLevelStart::Fields(platform::FieldList<HideOnLevelStart>& f) {
  f.Add("target", &HideOnLevelStart::target);
}

void HideOnLevelStart::OnEnable() {
  EventManager::LevelStarted.Add(this, &HideOnLevelStart::Hide);
}

void HideOnLevelStart::OnDisable() {
  EventManager::LevelStarted.Remove(this, &HideOnLevelStart::Hide);
}

void HideOnLevelStart::Hide() {
  platform::GameObject* object = target.Get();
  (object ? *object : gameObject()).SetActive(false);
}

}  // namespace game
