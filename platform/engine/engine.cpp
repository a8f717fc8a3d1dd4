/*
 * Advances game time and drives the active scene, the timed sequences and the registered hooks
 * through one frame in a fixed order. Frame moves the clock first, so the later phases read the
 * new time. Time not yet spent on fixed steps stays in accumulator_ between frames. The active
 * scene is fetched again before each scene phase, and without one the hooks and sequences still
 * run.
 */
#include "platform/engine.h"

#include <algorithm>

#include "platform/scene_loading.h"
#include "platform/sequence/sequence_scheduler.h"
#include "platform/time.h"

namespace platform {
namespace {
Engine* g_current = nullptr;
// Same slack as the sequences: 0.02 s of accumulated frame time must make one step, not almost.
constexpr double kStepSlack = 1e-9;
}  // namespace

Engine::Engine() {
  g_current = this;
  Time::state() = Time::State{};
  SequenceScheduler::Instance().SetClock(0, 0);
}

Engine::~Engine() {
  // The scene is unloaded before g_current is cleared, so teardown code can still reach the engine
  // through Current.
  SceneManager::Instance().UnloadAll();
  if (g_current == this) g_current = nullptr;
}

Engine* Engine::Current() { return g_current; }

int Engine::AddHook(FramePhase phase, Hook hook) {
  int id = nextHookId_++;
  hooks_.push_back({id, phase, std::move(hook)});
  return id;
}

void Engine::RemoveHook(int id) {
  std::erase_if(hooks_, [id](const Entry& e) { return e.id == id; });
}

void Engine::RunHooks(FramePhase phase, double dt) {
  for (size_t i = 0; i < hooks_.size(); ++i) {
    if (hooks_[i].phase == phase) hooks_[i].hook(dt);
  }
}

void Engine::Frame(double dt) {
  Time::State& time = Time::state();
  time.delta = dt;
  time.now += dt;
  ++time.frame;
  SequenceScheduler& sequences = SequenceScheduler::Instance();
  sequences.SetClock(time.now, time.frame);
  SceneManager& scenes = SceneManager::Instance();

  RunHooks(FramePhase::Input, dt);
  if (Scene* scene = scenes.activeScene()) scene->RunStarts();

  accumulator_ += dt;
  // With a step of 0.02, a dt of 0.05 from empty runs two steps and leaves 0.01. The slack may
  // leave the remainder a hair below zero, which the next frame absorbs.
  while (accumulator_ + kStepSlack >= Time::kFixedDeltaTime) {
    accumulator_ -= Time::kFixedDeltaTime;
    ++fixedSteps_;
    time.inFixedStep = true;
    if (Scene* scene = scenes.activeScene()) scene->RunFixedUpdate();
    RunHooks(FramePhase::PhysicsStep, Time::kFixedDeltaTime);
    time.inFixedStep = false;
  }

  if (Scene* scene = scenes.activeScene()) scene->RunUpdate();
  sequences.Resume();
  RunHooks(FramePhase::Tweens, dt);
  RunHooks(FramePhase::Navigation, dt);
  if (Scene* scene = scenes.activeScene()) scene->RunLateUpdate();

  if (Scene* scene = scenes.activeScene()) scene->FlushDestroyed();
  scenes.ApplyPendingLoad();
  RunHooks(FramePhase::EndOfFrame, dt);
}

}  // namespace platform
