#pragma once
// A real game session (engine, physics, navigation, tweens, sequences, saved data in a
// temporary directory) over one level scene built in code, for engine kinds that need live
// components but no level content.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/game_session.h"
#include "platform/scene.h"
#include "platform/scene_loading.h"
#include "platform/time.h"
#include "tests/support/temp_dir.h"

namespace testing_support {

class CodeScene {
 public:
  explicit CodeScene(std::function<void(platform::Scene&)> build) {
    app::Options options;
    options.dataDir = dir_.path + "/data";
    options.scene = 1;
    app::SessionExtras extras;
    extras.buildList = std::vector<platform::SceneEntry>{{"boot", [](platform::Scene&) {}},
                                                         {"level", std::move(build)}};
    std::string error;
    int code = 0;
    session_ = app::GameSession::Create(options, error, code, std::move(extras));
    EXPECT_TRUE(session_) << error;
  }
  bool ok() const { return session_ != nullptr; }
  void Frames(int count) {
    for (int i = 0; i < count; ++i) session_->Frame(platform::Time::kHeadlessFrameTime);
  }
  app::GameSession& session() { return *session_; }

 private:
  TempDir dir_;
  std::unique_ptr<app::GameSession> session_;
};

}  // namespace testing_support
