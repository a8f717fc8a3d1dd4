#pragma once

// A window, a renderer and an engine holding the renderer fixtures' walking insect swarm, shared
// by the render benchmarks so both time the same scene. Without a display, Open fails with a
// reason and the benchmark skips.

#include <memory>
#include <string>

#include "app/render_fixtures.h"
#include "app/renderer.h"
#include "app/window.h"
#include "platform/engine.h"
#include "platform/rendering/screen.h"
#include "platform/scene_loading.h"
#include "platform/time.h"

namespace bench_support {

struct SwarmWorld {
  app::Window window;
  std::unique_ptr<app::Renderer> renderer;
  std::unique_ptr<platform::Engine> engine;
  std::string error;

  bool Open(int insects, const char* title) {
    if (!app::DisplayAvailable()) {
      error = "no display: run under xvfb-run -a";
      return false;
    }
    if (!window.Open(title, {540, 960}, false, error)) return false;
    renderer = std::make_unique<app::Renderer>();
    if (!renderer->Init(error)) return false;
    glm::ivec2 size = window.drawableSize();
    platform::Screen::SetSize(size.x, size.y);
    engine = std::make_unique<platform::Engine>();
    platform::SceneManager::Instance().SetBuildList(
        {{"swarm", [insects](platform::Scene& s) { app::BuildInsectSwarm(s, insects); }}});
    platform::SceneManager::Instance().LoadSceneNow(0);
    // A few frames so the animators have posed the legs before anything is timed.
    for (int i = 0; i < 10; ++i) engine->Frame(platform::Time::kHeadlessFrameTime);
    return true;
  }
  ~SwarmWorld() {
    platform::SceneManager::Instance().UnloadAll();
    renderer.reset();
  }
};

}  // namespace bench_support
