// The hole's temporary growth from a bonus pickup, and its fall back when the bonus runs out.

#include <string>

#include "hole/player.h"
#include "hole/upgrade_so.h"
#include "platform/log.h"

namespace game {

void Player::Bonus(int levelIncrease, float duration) {
  // Past the last record there is no level end to start from: the hole stays as it is.
  UpgradeSO* current = Record(currentUpgradeIndex);
  if (!current) return;
  collectedPower = static_cast<float>(current->powerToNextUpgrade);
  currentUpgradeIndex += levelIncrease;
  platform::Log::Write(std::to_string(currentUpgradeIndex));
  SizeUp(false, false);
  StartSequence(BonusEnd(levelIncrease, duration));
}

platform::Routine Player::BonusEnd(int levelIncrease, float duration) {
  co_await platform::Wait(duration);
  // Stopped, or phase two: the gained levels stay.
  if (!_canControl) co_return;
  // Lowered by other means meanwhile: no record to fall back to, so nothing changes.
  UpgradeSO* restored = Record(currentUpgradeIndex - levelIncrease);
  if (!restored) co_return;
  collectedPower = static_cast<float>(restored->powerToNextUpgrade);
  currentUpgradeIndex -= levelIncrease;
  platform::Log::Write(std::to_string(currentUpgradeIndex));
  SizeUp(false, false);
}

}  // namespace game
