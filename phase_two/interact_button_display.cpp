/*
 * Turns a held button into repeated shots. The pointer handlers just set isFiring; the Fire
 * routine, started on enable, reads it each frame, shoots through the Player and times the reload.
 * The routine ends when its type runs out, and enabling the component again starts a new one.
 */
#include "phase_two/interact_button_display.h"

#include "game_flow/game_manager.h"
#include "game_flow/number_text.h"
#include "hole/player.h"
#include "insects/insect_so.h"
#include "platform/tween.h"

namespace game {

void InteractButtonDisplay::Fields(platform::FieldList<InteractButtonDisplay>& f) {
  f.Add("image", &InteractButtonDisplay::image);
  f.Add("countText", &InteractButtonDisplay::countText);
  f.Add("_button", &InteractButtonDisplay::_button);
  f.Add("insectSo", &InteractButtonDisplay::insectSo).RunTime();
  f.Add("isFiring", &InteractButtonDisplay::isFiring).RunTime();
  f.Add("isReloading", &InteractButtonDisplay::isReloading).RunTime();
}

void InteractButtonDisplay::OnEnable() {
  if (platform::Button* button = _button.Get()) {
    button->onPointerDown.Add(this, &InteractButtonDisplay::OnPress);
    button->onPointerUp.Add(this, &InteractButtonDisplay::OnPressEnd);
  }
  // Switching the component alone off and on must not leave two loops firing.
  StopAllSequences();
  StartSequence(Fire());
}

void InteractButtonDisplay::OnDisable() {
  if (platform::Button* button = _button.Get()) {
    button->onPointerDown.Remove(this, &InteractButtonDisplay::OnPress);
    button->onPointerUp.Remove(this, &InteractButtonDisplay::OnPressEnd);
  }
}

void InteractButtonDisplay::OnPress() {
  if (!isReloading) isFiring = true;
}

void InteractButtonDisplay::OnPressEnd() {
  // A reload under way still runs to its end; the loop sees the cleared flag afterwards and does
  // not shoot.
  isFiring = false;
}

platform::Routine InteractButtonDisplay::Fire() {
  while (!insectSo.Get()) co_await platform::Wait(kTypePoll);
  for (;;) {
    InsectSO* type = insectSo.Get();
    // Checked on every pass, since the count can reach 0 or the type can go away while the loop
    // waits.
    if (!type || type->collectedCount <= 0) co_return;
    if (isFiring && !isReloading) {
      isReloading = true;
      GameManager* manager = GameManager::instance.Get();
      if (Player* hole = manager ? manager->player.Get() : nullptr) hole->Fire(type);
      if (platform::Text* label = countText.Get())
        label->SetText(PlainNumber(type->collectedCount));
      // One copy serves both the gauge and the wait, so they end together: at 0.5 the icon fills
      // from 0 to 1 in half a second and the next shot is allowed then.
      const float fireRate = type->fireRate;
      if (platform::Image* icon = image.Get()) {
        platform::Tweens::Fill(*icon, 1.0f, fireRate).From(0.0f);
      }
      co_await platform::Wait(fireRate);
      isReloading = false;
    }
    // Gives up the frame even when nothing was fired; otherwise an idle button would spin here
    // forever.
    co_await platform::NextFrame();
  }
}

}  // namespace game
