#include "ui/canvas_manager.h"

#include <string>

#include "game_flow/game_manager.h"
#include "platform/tween.h"
#include "ui/bullet_slider.h"
#include "ui/tutorial.h"

namespace game {

void CanvasManager::Fields(platform::FieldList<CanvasManager>& f) {
  f.Add("moneyText", &CanvasManager::moneyText);
  f.Add("gamePanel", &CanvasManager::gamePanel);
  f.Add("endGamePanel", &CanvasManager::endGamePanel);
  f.Add("levelText", &CanvasManager::levelText);
  f.Add("scoreProgressPanel", &CanvasManager::scoreProgressPanel);
  f.Add("progressFillImage", &CanvasManager::progressFillImage);
  f.Add("maxScoreSlider", &CanvasManager::maxScoreSlider);
  f.Add("currentScoreSlider", &CanvasManager::currentScoreSlider);
  f.Add("maxScoreText", &CanvasManager::maxScoreText);
  f.Add("currentScoreText", &CanvasManager::currentScoreText);
  f.Add("notEnoughSizeText", &CanvasManager::notEnoughSizeText);
  f.Add("newBulletImage", &CanvasManager::newBulletImage);
  f.Add("healthBar", &CanvasManager::healthBar);
  f.Add("newWeaponBackgroundImage", &CanvasManager::newWeaponBackgroundImage);
  f.Add("newWeaponFillImage", &CanvasManager::newWeaponFillImage);
  f.Add("fillValueText", &CanvasManager::fillValueText);
  f.Add("coinText", &CanvasManager::coinText);
  f.Add("attemptText", &CanvasManager::attemptText);
  f.Add("levelCompletedText", &CanvasManager::levelCompletedText);
  f.Add("rewardText", &CanvasManager::rewardText);
  f.Add("onUiObjectParent", &CanvasManager::onUiObjectParent);
  f.Add("sizeUpText", &CanvasManager::sizeUpText);
  f.Add("timeIsUp", &CanvasManager::timeIsUp);
  f.Add("newBulletUnlockedText", &CanvasManager::newBulletUnlockedText);
  f.Add("nextBulletUnlock", &CanvasManager::nextBulletUnlock);
  f.Add("winVersion", &CanvasManager::winVersion);
  f.Add("failVersion", &CanvasManager::failVersion);
  f.Add("healthImageBar", &CanvasManager::healthImageBar);
  f.Add("bulletButtonTutorial", &CanvasManager::bulletButtonTutorial);
  f.Add("secondStageObject", &CanvasManager::secondStageObject);
  f.Add("_isLevelCompleted", &CanvasManager::_isLevelCompleted).RunTime();
  f.Add("sliders", &CanvasManager::sliders);
  f.Add("bulletRewardUi", &CanvasManager::bulletRewardUi);
  f.Add("otherRewardsUi", &CanvasManager::otherRewardsUi);
  f.Add("weaponRewardUi", &CanvasManager::weaponRewardUi);
  f.Add("nextLevelButton", &CanvasManager::nextLevelButton);
}

void CanvasManager::Awake() {
  instance.Claim(*this);
}

void CanvasManager::UpdateMoney(int newValue) {
  platform::Text* label = moneyText.Get();
  if (!label) return;
  label->SetText(std::to_string(newValue));
  platform::Transform& t = label->transform();
  // Shakes would add up otherwise.
  t.SetLocalEulerAngles(glm::vec3(0.0f));
  platform::Tweens::ShakeRotation(t, 0.2f, glm::vec3(3.6f), 6, 90.0f, true,
                                  platform::ShakeRandomness::Full);
}

void CanvasManager::ChangeProgressBar(float value, float valueLimit) {
  (void)value;
  (void)valueLimit;
  // The bar and the best-score keys come with the HUD's own part of the game.
}

void CanvasManager::LevelCompleteUi(bool isLevelCompleted) {
  (void)isLevelCompleted;
  // The end screen and its bookkeeping come with the level-end screen's own part of the game.
}

void CanvasManager::LevelFailedUi() {
  // Comes with the level-end screen's own part of the game.
}

void CanvasManager::ShowOtherRewardUi() {
  // Comes with the level-end screen's own part of the game.
}

void CanvasManager::ClaimRewardAndLoadNextLevel() {
  // Comes with the level-end screen's own part of the game.
}

void CanvasManager::StartTheGame() {
  if (GameManager* manager = GameManager::instance.Get()) manager->ToGameScreen();
}

void CanvasManager::ResetLevel() {
  if (GameManager* manager = GameManager::instance.Get()) manager->LoadSameLevel();
}

}  // namespace game
