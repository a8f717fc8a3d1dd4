#include "app/game_session.h"

#include "game_flow/game_art.h"
#include "game_flow/game_types.h"
#include "platform/analytics.h"
#include "platform/navigation.h"
#include "platform/physics.h"
#include "platform/random.h"
#include "platform/rendering.h"
#include "platform/sequence.h"
#include "platform/time.h"
#include "platform/tween.h"
#include "platform/ui.h"

namespace app {
namespace {

bool NeedsNavigation(const platform::Scene& scene) {
  return !scene.FindObjectsOfType<platform::NavMeshAgent>(true).empty() ||
         !scene.FindObjectsOfType<platform::NavMeshSurface>(true).empty();
}

// Every scene gets its navigation mesh (its own, made with it) before its objects are enabled, so
// agents are placed on the mesh as they wake.
std::vector<platform::SceneEntry> WithSceneSetUp(std::vector<platform::SceneEntry> entries,
                                                 std::function<void(platform::Scene&)> fill) {
  for (platform::SceneEntry& entry : entries) {
    entry.build = [build = std::move(entry.build), fill](platform::Scene& scene) {
      if (build) build(scene);
      if (fill) fill(scene);
      if (NeedsNavigation(scene)) platform::NavigationWorld::BuildForScene(scene);
    };
  }
  return entries;
}

}  // namespace

std::string RefuseBadContent(const std::string& dir, const platform::TypeRegistry& types) {
  std::vector<std::string> errors = platform::CheckContent(dir, types);
  if (errors.empty()) return {};
  std::string line = "sinkhole: " + errors.front();
  if (errors.size() > 1) {
    line += " (and " + std::to_string(errors.size() - 1) + " more error" +
            (errors.size() > 2 ? "s" : "") + "; sinkhole --check-content lists them)";
  }
  return line;
}

void RegisterAllTypes(platform::TypeRegistry& types) {
  // Content names the game's meshes and sprites, so they exist before anything checks it.
  game::RegisterGameArt();
  platform::RegisterEngineTypes(types);
  game::RegisterGameTypes(types);
}

std::string ContentDirectory(const Options& options) {
  return options.contentDir.value_or(SINKHOLE_CONTENT_DIR);
}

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
                                                 int& exitCode, SessionExtras extras) {
  std::unique_ptr<GameSession> session(new GameSession());
  GameSession* self = session.get();
  exitCode = 1;
  if (options.inputFile) {
    platform::InputScriptParse parsed = platform::InputScript::Load(*options.inputFile);
    if (!parsed.script) {
      error = parsed.error;
      exitCode = 2;
      return nullptr;
    }
    self->script_ = std::move(parsed.script);
  }
  self->prefs_ = OpenPreferences(options, error);
  if (!self->prefs_) return nullptr;
  platform::Prefs::Use(self->prefs_.get());
  platform::Analytics::Use(self->prefs_->file().parent_path());
  platform::Input::Use(&self->input_);
  platform::Random::Seed(options.seed);
  self->inputSource_ = std::move(extras.inputSource);

  platform::Engine& engine = self->engine_;
  engine.AddHook(platform::FramePhase::Input, [self](double) {
    self->input_.BeginFrame();
    if (self->script_) self->script_->ApplyFrame(self->input_, platform::Time::timeAsDouble());
    if (self->inputSource_) self->inputSource_(self->input_);
    // A save that failed (a lock held by another process, a full disk) is tried again.
    self->prefs_->RetryPendingWrites();
  });
  // After the input hook: the UI routes this frame's pointer.
  platform::UiSystem::Instance().Install(engine);
  platform::TweenManager::Install(engine);
  platform::PhysicsWorld::Install(engine);
  platform::NavigationWorld::Install(engine);

  std::vector<platform::SceneEntry> build;
  if (extras.buildList) {
    build = std::move(*extras.buildList);
  } else {
    RegisterAllTypes(self->types_);
    self->content_ = std::make_unique<platform::ContentLibrary>(
        ContentDirectory(options), self->types_, platform::SceneManager::Instance().templates());
    platform::BuildList list = platform::BuildListFromContent(*self->content_);
    if (!list.errors.empty()) {
      error = list.errors.front();
      return nullptr;
    }
    build = std::move(list.entries);
  }
  auto& scenes = platform::SceneManager::Instance();
  scenes.SetBuildList(WithSceneSetUp(std::move(build), std::move(extras.sceneFill)));
  if (extras.beforeFirstScene) {
    if (std::string refused = extras.beforeFirstScene(*self); !refused.empty()) {
      error = refused;
      exitCode = 2;
      return nullptr;
    }
  }
  int first = options.scene.value_or(0);
  if (first >= scenes.sceneCountInBuildSettings()) {
    error = "sinkhole: --scene " + std::to_string(first) + ": the build has " +
            std::to_string(scenes.sceneCountInBuildSettings()) + " scenes";
    exitCode = 2;
    return nullptr;
  }
  scenes.LoadSceneNow(first);
  if (auto failure = session->TakeFailure()) {
    error = *failure;
    return nullptr;
  }
  // Content that --check-content refuses is not played either: two records that share a saved
  // key (an empty or repeated name) would read and overwrite each other's progress. Checked
  // after the first scene so that its own load error, when it has one, is the line shown; no
  // frame has run yet, so nothing has been saved.
  if (self->content_) {
    if (std::string refused = RefuseBadContent(ContentDirectory(options), self->types_);
        !refused.empty()) {
      error = refused;
      return nullptr;
    }
  }
  return session;
}

GameSession::~GameSession() {
  platform::SceneManager::Instance().UnloadAll();
  platform::SequenceScheduler::Instance().Clear();
  // A tween with no target (a delayed call) would outlive the scene and fire in the next session.
  platform::TweenManager::Instance().KillAll();
  platform::UiSystem::Instance().Uninstall();
  platform::Input::Use(nullptr);
  platform::Prefs::Use(nullptr);
  platform::Analytics::Use({});
}

void GameSession::Frame(double dt) {
  engine_.Frame(dt);
}

std::optional<std::string> GameSession::TakeFailure() {
  if (!content_) return std::nullopt;
  return content_->TakeSceneLoadFailure();
}

}  // namespace app
