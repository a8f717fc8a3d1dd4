#include "ui/canvas_manager.h"

#include <string>

#include "game_flow/game_manager.h"
#include "game_flow/level_display.h"
#include "game_flow/saturating.h"
#include "game_flow/save_keys.h"
#include "insects/insect_so.h"
#include "platform/prefs.h"
#include "platform/tween.h"
#include "ui/bullet_slider.h"
#include "ui/fixed_number.h"
#include "ui/tutorial.h"

namespace game {

using platform::Ease;
using platform::GameObject;
using platform::Prefs;
namespace Tweens = platform::Tweens;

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
  f.Add("allClearedCaption", &CanvasManager::allClearedCaption);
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

void CanvasManager::OnEnable() {
  if (platform::Slider* best = maxScoreSlider.Get()) {
    // No best marker before any level has ended.
    if (Prefs::GetInt(save_keys::kFirstGamePlayed) == 0) best->gameObject().SetActive(false);
    best->SetValueWithoutNotify(Prefs::GetFloat(save_keys::kMaxScoreSlider));
  }
  if (platform::Text* label = maxScoreText.Get()) {
    label->SetText(TwoDecimals(Prefs::GetFloat(save_keys::kMaxScore)));
  }
  if (platform::Text* label = attemptText.Get()) {
    // The stored count is of failed tries, so a level's first try reads 1.
    label->SetText("Attempt:" +
                   std::to_string(game::SaturatingAdd(Prefs::GetInt(save_keys::kAttempt), 1)));
  }
}

void CanvasManager::Start() {
  platform::Image* picture = nextBulletUnlock.Get();
  LevelDisplay* level = LevelDisplay::instance.Get();
  InsectSO* next = level ? level->bugToUnlock.Get() : nullptr;
  if (picture && next) picture->SetSprite(next->sprite);
}

void CanvasManager::Update() {
  platform::Text* label = fillValueText.Get();
  platform::Image* gauge = newWeaponFillImage.Get();
  if (!label || !gauge) return;
  // Built in a kept buffer and written only on change: this runs every frame.
  fillValueScratch_.assign("%");
  AppendTwoDecimals(fillValueScratch_, gauge->clampedFillAmount() * 100.0f);
  if (label->text != fillValueScratch_) label->SetText(fillValueScratch_);
}

void CanvasManager::UpdateMoney(int newValue) {
  platform::Text* label = moneyText.Get();
  if (!label) return;
  label->SetText(std::to_string(newValue));
  platform::Transform& t = label->transform();
  // Shakes would add up otherwise: a shake still running would keep writing its own offsets
  // over the reset and hand them to the new one as its rest pose.
  moneyShake_.Kill();
  t.SetLocalEulerAngles(glm::vec3(0.0f));
  moneyShake_ = Tweens::ShakeRotation(t, 0.2f, glm::vec3(3.6f), 6, 90.0f, true,
                                      platform::ShakeRandomness::Full);
}

void CanvasManager::ChangeProgressBar(float value, float valueLimit) {
  // A level without insect power has no share to show; keep NaN and infinities out of the store.
  const float share = valueLimit > 0.0f ? value / valueLimit : 0.0f;
  Prefs::SetFloat(save_keys::kCurrentScore, share);
  if (share > Prefs::GetFloat(save_keys::kMaxScoreSlider)) {
    // Stored at once, so a failed attempt leaves the best for the next one.
    Prefs::SetFloat(save_keys::kMaxScore, value);
    Prefs::SetFloat(save_keys::kMaxScoreSlider, share);
    if (platform::Text* label = maxScoreText.Get()) label->SetText(TwoDecimals(value));
    // The current bar has passed the old best.
    if (platform::Slider* best = maxScoreSlider.Get()) best->gameObject().SetActive(false);
  }
  if (platform::Slider* current = currentScoreSlider.Get()) current->SetValueWithoutNotify(share);
  if (platform::Text* label = currentScoreText.Get()) label->SetText(TwoDecimals(value));
  if (platform::Image* bar = progressFillImage.Get()) Tweens::Fill(*bar, share, 0.4f);
}

platform::Routine CanvasManager::ShowSizeUpScale() {
  platform::Weak<GameObject> label;
  if (platform::Text* text = sizeUpText.Get()) label = &text->gameObject();
  if (!label) co_return;
  label->SetActive(true);
  // A newer size-up restarts the pop from nothing; the first to finish hides the label.
  co_await Tweens::Scale(label->transform(), glm::vec3(2.0f), 0.5f)
      .From(glm::vec3(0.0f))
      .SetEase(Ease::OutElastic);
  if (!label) co_return;
  co_await Tweens::Scale(label->transform(), glm::vec3(0.0f), 0.2f);
  if (!label) co_return;
  label->SetActive(false);
}

platform::Routine CanvasManager::TimeIsUp() {
  if (GameObject* stage = secondStageObject.Get()) stage->SetActive(true);
  platform::Weak<GameObject> banner = timeIsUp;
  if (banner) {
    LevelDisplay* level = LevelDisplay::instance.Get();
    const bool cleared =
        level && !level->pickableObjects().empty() &&
        level->collectedCountSoFar() >= static_cast<int>(level->pickableObjects().size());
    if (cleared && !allClearedCaption.empty()) {
      if (platform::Text* caption = banner->GetComponentInChildren<platform::Text>(true)) {
        caption->SetText(allClearedCaption);
      }
    }
    banner->SetActive(true);
    co_await Tweens::Scale(banner->transform(), glm::vec3(1.0f), 0.5f).From(glm::vec3(0.0f));
  }
  if (GameObject* bar = healthBar.Get()) {
    bar->SetActive(true);
    // Grows in 2 s after the banner is up, while the banner is already on its way out.
    Tweens::Scale(bar->transform(), glm::vec3(1.0f), 0.5f)
        .From(glm::vec3(0.0f))
        .SetEase(Ease::OutBounce)
        .SetDelay(2.0f);
  }
  co_await platform::Wait(1.2);
  if (GameObject* b = banner.Get()) Tweens::Scale(b->transform(), glm::vec3(0.0f), 0.5f);
}

void CanvasManager::SecondStage() {
  StartSequence(TimeIsUp());
}

void CanvasManager::NotEnoughSizeText() {
  GameObject* warning = notEnoughSizeText.Get();
  if (!warning) return;
  // Never activated or deactivated: scale zero is what hides it between warnings.
  platform::Weak<GameObject> target = warning;
  Tweens::Scale(warning->transform(), glm::vec3(1.0f), 0.5f)
      .From(glm::vec3(0.0f))
      .SetEase(Ease::OutElastic)
      .OnComplete([target] {
        if (!target) return;
        Tweens::ShakeScale(target->transform(), 0.3f, glm::vec3(0.4f), 10, 90.0f, true,
                           platform::ShakeRandomness::Full)
            .OnComplete([target] {
              if (target) Tweens::Scale(target->transform(), glm::vec3(0.0f), 0.2f);
            });
      });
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
