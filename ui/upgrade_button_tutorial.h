#pragma once
// The start screen's walk through the three upgrade buttons, once, after the first level has
// ended: a grey background, a hand over one button at a time, only that button usable. A tap on
// a button's unpayable twin advances it too, so a player short of money is never locked out.
#include <string>

#include "game_flow/execution_order.h"
#include "game_flow/save_keys.h"
#include "platform/content.h"
#include "platform/scene.h"

namespace game {

class UpgradeButtonDisplay;

class UpgradeButtonTutorial : public platform::Component {
  SINKHOLE_COMPONENT(UpgradeButtonTutorial)
 public:
  // After the buttons, which attach their purchase first: a tap buys, then the tutorial moves on.
  static constexpr int kExecutionOrder = execution_order::kUpgradeButtons + 1;

  std::string tutName;
  platform::Weak<UpgradeButtonDisplay> firstUpgradeButtonDisplay;
  platform::Weak<UpgradeButtonDisplay> secondUpgradeButtonDisplay;
  platform::Weak<UpgradeButtonDisplay> thirdUpgradeButtonDisplay;
  platform::Weak<platform::GameObject> greyBackground;
  platform::Weak<platform::GameObject> handFirst;
  platform::Weak<platform::GameObject> handSecond;
  platform::Weak<platform::GameObject> handThird;
  platform::Weak<platform::GameObject> toHideObject;

  static void Fields(platform::FieldList<UpgradeButtonTutorial>& f);

  void OnEnable() override;
  void FirstClicked();
  void SecondClicked();
  void ThirdClicked();
  bool isRunning() const { return running_; }

 private:
  void Listen(bool on);
  void Interactable(bool first, bool second, bool third);
  bool running_ = false;
};

}  // namespace game
