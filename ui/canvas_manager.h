#pragma once
// The level's HUD: money and level labels, the progress bar and best score, the pop-ups of play,
// and the level-end screen's groups and buttons.

#include <string>
#include <vector>

#include "platform/content.h"
#include "platform/scene.h"
#include "platform/sequence.h"
#include "platform/tween.h"
#include "platform/ui.h"
#include "ui/headline_queue.h"

namespace game {

class BulletSlider;
class SizeUpCelebration;
class Tutorial;

class CanvasManager : public platform::Component {
  SINKHOLE_COMPONENT(CanvasManager)
 public:
  static inline platform::SingletonSlot<CanvasManager> instance;

  platform::Weak<platform::Text> moneyText;
  platform::Weak<platform::GameObject> gamePanel;
  platform::Weak<platform::GameObject> endGamePanel;
  platform::Weak<platform::Text> levelText;
  platform::Weak<platform::GameObject> scoreProgressPanel;
  platform::Weak<platform::Image> progressFillImage;
  platform::Weak<platform::Slider> maxScoreSlider;
  platform::Weak<platform::Slider> currentScoreSlider;
  platform::Weak<platform::Text> maxScoreText;
  platform::Weak<platform::Text> currentScoreText;
  platform::Weak<platform::GameObject> notEnoughSizeText;
  platform::Weak<platform::Image> newBulletImage;
  platform::Weak<platform::GameObject> healthBar;
  platform::Weak<platform::Image> newWeaponBackgroundImage;
  platform::Weak<platform::Image> newWeaponFillImage;
  platform::Weak<platform::Text> fillValueText;
  platform::Weak<platform::Text> coinText;
  platform::Weak<platform::Text> attemptText;
  platform::Weak<platform::Text> levelCompletedText;
  platform::Weak<platform::Text> rewardText;
  // Parent of the floating power texts.
  platform::Weak<platform::RectTransform> onUiObjectParent;
  platform::Weak<platform::Text> sizeUpText;
  platform::Weak<platform::GameObject> timeIsUp;
  platform::Weak<platform::Text> newBulletUnlockedText;
  platform::Weak<platform::Image> nextBulletUnlock;
  platform::Weak<platform::GameObject> winVersion;
  platform::Weak<platform::GameObject> failVersion;
  platform::Weak<platform::Image> healthImageBar;
  platform::Weak<Tutorial> bulletButtonTutorial;
  platform::Weak<platform::GameObject> secondStageObject;
  // The time's-up banner's caption when every insect was collected before the time ran out (the
  // time is not up then); empty keeps the banner's own caption.
  std::string allClearedCaption;
  bool _isLevelCompleted = false;
  std::vector<platform::Weak<BulletSlider>> sliders;
  platform::Weak<platform::GameObject> bulletRewardUi;
  platform::Weak<platform::GameObject> otherRewardsUi;
  platform::Weak<platform::GameObject> weaponRewardUi;
  platform::Weak<platform::Text> nextLevelButton;
  // The ring, confetti and shake of a size-up, and the badge of the type the hole can now take.
  platform::Weak<SizeUpCelebration> sizeUpCelebration;

  // One headline at a time: the pop-ups of play book their turn here.
  HeadlineQueue headlines;
  // How long a size-up's cheer may wait for its turn, and how long the phase-two call to fire
  // stays up once the time's-up banner has gone.
  static constexpr double kSizeUpPatience = 1.0;
  static constexpr double kSizeUpSeconds = 0.7;
  static constexpr double kUnlockBadgeSeconds = 1.35;
  static constexpr double kTimeIsUpSeconds = 0.5 + 1.2 + 0.5;
  static constexpr double kSecondStageSeconds = 2.5;
  static constexpr double kTooSmallSeconds = 1.0;

  static void Fields(platform::FieldList<CanvasManager>& f);

  void Awake() override;
  void OnEnable() override;
  void Start() override;
  void Update() override;

  // Shows the money held, with a little shake of the label.
  void UpdateMoney(int newValue);
  // The level's collected power against its total: the bar, the current marker and the best
  // score, which is stored as soon as it is beaten so that a failed attempt keeps it.
  void ChangeProgressBar(float value, float valueLimit);
  // The size-up pop-up; started by the hole on its own object, so it ends with the hole.
  platform::Routine ShowSizeUpScale();
  // The time's-up banner, then the target food's health bar for phase two; runs on the HUD.
  platform::Routine TimeIsUp();
  // Starts TimeIsUp on the HUD.
  void SecondStage();
  // Pops, shakes and hides the warning that the hole is too small.
  void NotEnoughSizeText();
  // The hole touched an insect too big for it: the warning, when no headline shows and the last
  // warning is over (the hole may rub along a big insect for many frames); a headline that comes
  // hides it.
  void WarnHoleTooSmall();
  // Opens the level-end screen in its win or loss shape and does the level end's bookkeeping:
  // the first-game flag, the attempt count, the best score (cleared by a win).
  void LevelCompleteUi(bool isLevelCompleted);
  // Shows the end screen as the layout has it.
  void LevelFailedUi();
  // The win screen moves on from the unlocked insect to the coins and the weapon gauge.
  void ShowOtherRewardUi();
  // The main button: the coin burst pays the reward and loads the next (or the same) level.
  void ClaimRewardAndLoadNextLevel();
  // The start button before play.
  void StartTheGame();
  // A restart button.
  void ResetLevel();

 private:
  platform::Tween moneyShake_;
  // The reward of a level without a coin burst has been paid.
  bool rewardClaimed_ = false;
  // The too-small hint is not shown again before this game time.
  double warningUntil_ = 0.0;
  // The too-small hint makes way for a headline at once.
  void HideWarning();
  std::string fillValueScratch_;
};

}  // namespace game
