#include "hole/player.h"

#include "hole/on_change_position.h"
#include "hole/upgrade_so.h"
#include "insects/insect_display.h"
#include "physics_effects/magnet.h"

namespace game {

void Player::Fields(platform::FieldList<Player>& f) {
  f.Add("useMagnet", &Player::useMagnet);
  f.Add("magnetPower", &Player::magnetPower);
  f.Add("magnet", &Player::magnet);
  f.Add("moveSpeed", &Player::moveSpeed).RunTime();
  f.Add("extraSizeUpgradeSubLevel", &Player::extraSizeUpgradeSubLevel).RunTime();
  f.Add("extraUpgradePowerMultiplier", &Player::extraUpgradePowerMultiplier);
  f.Add("collectedPower", &Player::collectedPower).RunTime();
  f.Add("_movement", &Player::_movement).RunTime();
  f.Add("_isGameRunning", &Player::_isGameRunning).RunTime();
  f.Add("_canControl", &Player::_canControl).RunTime();
  f.Add("pickedUpInsectTypes", &Player::pickedUpInsectTypes).RunTime();
  f.Add("fillImage", &Player::fillImage);
  f.Add("currentUpgradeIndex", &Player::currentUpgradeIndex).RunTime();
  f.Add("upgrades", &Player::upgrades);
  f.Add("upgradeParticle", &Player::upgradeParticle);
  f.Add("onChangePosition", &Player::onChangePosition);
  f.Add("isEffectPlayingNow", &Player::isEffectPlayingNow).RunTime();
}

}  // namespace game
