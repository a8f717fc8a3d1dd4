#include "app/game_session.h"

#include "app/demo_scene.h"
#include "platform/random.h"
#include "platform/scene_loading.h"
#include "platform/time.h"
#include "platform/tween.h"

namespace app {

std::unique_ptr<platform::PreferenceStore> OpenPreferences(const Options& options,
                                                           std::string& error) {
  auto dir = platform::DataDirectory::Prepare(options.dataDir,
                                              platform::DataDirectory::Environment::FromProcess());
  if (!dir.ok()) {
    error = "sinkhole: " + dir.error;
    return nullptr;
  }
  return std::make_unique<platform::PreferenceStore>(dir.path);
}

std::unique_ptr<GameSession> GameSession::Create(const Options& options, std::string& error,
                                                 int& exitCode) {
  std::unique_ptr<GameSession> session(new GameSession());
  exitCode = 1;
  if (options.inputFile) {
    platform::InputScriptParse parsed = platform::InputScript::Load(*options.inputFile);
    if (!parsed.script) {
      error = parsed.error;
      exitCode = 2;
      return nullptr;
    }
    session->script_ = std::move(parsed.script);
  }
  session->prefs_ = OpenPreferences(options, error);
  if (!session->prefs_) return nullptr;
  platform::Prefs::Use(session->prefs_.get());
  platform::Input::Use(&session->input_);
  platform::Random::Seed(options.seed);

  GameSession* self = session.get();
  session->engine_.AddHook(platform::FramePhase::Input, [self](double) {
    self->input_.BeginFrame();
    if (self->script_) self->script_->ApplyFrame(self->input_, platform::Time::timeAsDouble());
  });

  platform::TweenManager::Install(session->engine_);

  auto& scenes = platform::SceneManager::Instance();
  scenes.SetBuildList(DemoBuildList());
  int first = options.scene.value_or(0);
  if (first >= scenes.sceneCountInBuildSettings()) {
    error = "sinkhole: --scene " + std::to_string(first) + ": the build has " +
            std::to_string(scenes.sceneCountInBuildSettings()) + " scenes";
    exitCode = 2;
    return nullptr;
  }
  scenes.LoadSceneNow(first);
  return session;
}

GameSession::~GameSession() {
  platform::SceneManager::Instance().UnloadAll();
  platform::Input::Use(nullptr);
  platform::Prefs::Use(nullptr);
}

void GameSession::Frame(double dt) { engine_.Frame(dt); }

}  // namespace app
