// The hole as launcher: firing collected insects and starting the fail check once nothing
// fireable is left.

#include <algorithm>

#include "game_flow/game_manager.h"
#include "game_flow/sound_names.h"
#include "hole/player.h"
#include "insects/insect_display.h"
#include "insects/insect_so.h"
#include "platform/audio.h"

namespace game {

void Player::Fire(InsectSO* insectSo) {
  auto it = std::find_if(pickedUpInsectTypes.begin(), pickedUpInsectTypes.end(),
                         [insectSo](const platform::Weak<InsectDisplay>& entry) {
                           InsectDisplay* insect = entry.Get();
                           return insect && insect->insectSo.Get() == insectSo;
                         });
  InsectDisplay* insect = it != pickedUpInsectTypes.end() ? it->Get() : nullptr;
  if (it != pickedUpInsectTypes.end()) pickedUpInsectTypes.erase(it);
  // The count goes down even when the list had no such insect, so the button's loop, which
  // runs on the count, still ends.
  if (insectSo) insectSo->DecreaseCount();
  if (insect) {
    platform::Audio::Play(sounds::kShot);
    StartSequence(insect->SpawnFromPlayer());
  }
  // Insects of the last type never leave the hole; waiting for them would keep the level open.
  if (pickedUpInsectTypes.empty() || !HasFireableInsect()) StartFailCheck();
}

bool Player::HasFireableInsect() const {
  GameManager* manager = GameManager::instance.Get();
  if (!manager || manager->insectTypes.empty()) return false;
  const auto& types = manager->insectTypes;
  const auto fireableEnd = types.end() - 1;
  for (const auto& entry : pickedUpInsectTypes) {
    InsectDisplay* insect = entry.Get();
    InsectSO* type = insect ? insect->insectSo.Get() : nullptr;
    if (!type) continue;
    if (std::any_of(types.begin(), fireableEnd,
                    [type](const platform::Weak<InsectSO>& t) { return t.Get() == type; })) {
      return true;
    }
  }
  return false;
}

void Player::CheckFailIfNothingToFire() {
  if (!HasFireableInsect()) StartFailCheck();
}

void Player::StartFailCheck() {
  if (_isFailCheckStarted) return;
  _isFailCheckStarted = true;
  SetEnabled(false);
  StartSequence(CheckFail());
}

}  // namespace game
