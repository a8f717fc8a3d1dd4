#pragma once
// The reward coin burst of the level end: one coin per scatter point (`dagilma`) springs out of
// `startPos` to its point, and once the last has landed they all fly into the money counter
// (`endPos`). The first coin to arrive pays the amount; 0.75 s later the game manager loads the
// next level (or the same one after a loss). One burst per scene: later calls are refused, so a
// second press of the claim button pays nothing and loads nothing more.
//
// The names are the game's own: `dagilma` the scatter points, `dagilanSayi` coins landed on
// them, `cikanSayi` coins arrived at the counter, `pasif` a burst has started, `Cek` the pull.
// Key F plays a debug burst of 20.

#include <glm/gtc/quaternion.hpp>
#include <vector>

#include "platform/content.h"
#include "platform/scene.h"
#include "platform/sequence.h"
#include "platform/tween.h"

namespace game {

class CoinExplotion : public platform::Component {
  SINKHOLE_COMPONENT(CoinExplotion)
 public:
  // The burst created last; no claim rule, each scene's burst simply takes it.
  static inline platform::Weak<CoinExplotion> Instance;

  bool meta = false;
  // Where the coins spring from, and their parent while they fly.
  platform::Weak<platform::Transform> startPos;
  // The money counter.
  platform::Weak<platform::Transform> endPos;
  std::vector<platform::Weak<platform::Transform>> dagilma;
  platform::TemplateRef moneyTemplate;
  // Easing of the spring out to the scatter points.
  platform::Ease easeType = platform::kDefaultEase;
  std::vector<platform::Weak<platform::GameObject>> moneyNews;
  // The burst's money has been added.
  bool claimMoney = false;

  static void Fields(platform::FieldList<CoinExplotion>& f);

  void Awake() override;
  void Start() override;
  void Update() override;

  // Starts the burst paying `para` coins; refused once a burst has started.
  void AddMoneyExplotion(int para);

  bool started() const { return pasif; }
  int coinCount() const { return static_cast<int>(moneyList.size()); }
  const std::vector<platform::Weak<platform::GameObject>>& coins() const { return moneyList; }

 private:
  void DagilmaControl();
  platform::Routine Cek(float wait);
  void CloseAllMoney();
  // Pays the burst and starts the wait before the level load, once.
  void Claim();
  platform::Routine NextLevel();

  int dagilanSayi = 0;
  int cikanSayi = 0;
  std::vector<platform::Weak<platform::GameObject>> moneyList;
  bool pasif = false;
  glm::quat standartMoneyRotate{1.0f, 0.0f, 0.0f, 0.0f};
  int money = 0;
};

}  // namespace game
