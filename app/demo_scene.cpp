/*
 * Offers a build list of one scene, whose builder makes one object with one component. Start adds
 * to a saved run count and launches the Tick coroutine, which hops the object and then logs at
 * intervals. Update runs beside it, polling keys and the pointer and turning the object; it sets
 * rotation while the coroutine moves height, so the two do not overwrite each other.
 */
#include "app/demo_scene.h"

#include <string>

#include "platform/input.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/scene.h"
#include "platform/sequence.h"
#include "platform/time.h"
#include "platform/tween.h"

namespace app {
namespace {

using platform::Log;

class DemoClock : public platform::Component {
  SINKHOLE_COMPONENT(DemoClock)
 public:
  void Awake() override { Log::Write("Demo: Awake " + gameObject().name()); }
  void OnEnable() override { Log::Write("Demo: OnEnable " + gameObject().name()); }
  void Start() override {
    int runs = platform::Prefs::GetInt("demoRuns") + 1;
    platform::Prefs::SetInt("demoRuns", runs);
    Log::Write("Demo: run " + std::to_string(runs));
    StartSequence(Tick());
  }
  void Update() override {
    // Each key is tested by itself, so two pressed in the same frame give two log lines.
    for (platform::Key k : {platform::Key::K, platform::Key::L, platform::Key::M}) {
      if (platform::Input::GetKeyDown(k)) {
        Log::Write("Demo: key " + std::string(platform::KeyName(k)) + " at frame " +
                   std::to_string(platform::Time::frameCount()));
      }
    }
    if (platform::Input::GetMouseButtonDown(0)) {
      glm::vec2 p = platform::Input::mousePosition();
      Log::Write("Demo: pointer down at " + std::to_string(static_cast<int>(p.x)) + " " +
                 std::to_string(static_cast<int>(p.y)));
    }
    // Turn a little each frame so the changed flag has something to say.
    transform().SetLocalEulerAngles({0, platform::Time::time() * 30.0f, 0});
  }
  void OnDisable() override { Log::Write("Demo: OnDisable " + gameObject().name()); }

 private:
  // Each co_await hands control back until the tween or wait is over, so frames go on running
  // meanwhile. The final loop has no exit: the routine lasts until something outside stops it.
  platform::Routine Tick() {
    // A hop up and back down, awaited, then the clock proper.
    co_await platform::Tweens::LocalMoveY(transform(), 1.0f, 0.25f);
    co_await platform::Tweens::LocalMoveY(transform(), 0.0f, 0.25f).SetEase(platform::Ease::OutBounce);
    Log::Write("Demo: landed at frame " + std::to_string(platform::Time::frameCount()));
    // Counts finished waits, not clock time: "tick 1" comes after two hops of 0.25 s and one wait
    // of 1 s, so about 1.5 s after Start.
    for (int second = 1;; ++second) {
      co_await platform::Wait(1.0);
      Log::Write("Demo: tick " + std::to_string(second));
    }
  }
};

void BuildDemo(platform::Scene& scene) {
  platform::GameObject& root = scene.CreateGameObject("DemoRoot");
  root.AddComponent<DemoClock>();
}

}  // namespace

// The only entry has index 0, which is the scene a GameSession loads when the options name none.
std::vector<platform::SceneEntry> DemoBuildList() { return {{"Demo", &BuildDemo}}; }

}  // namespace app
