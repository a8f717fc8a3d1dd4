// Phase two on the real program, headless: a first level where the player taps start, never drags
// and takes no insect ends in a loss a few seconds into phase two; the bot, which fires through the
// buttons, ends the level by play, won or lost, and two runs with the same seed match.

#include <filesystem>
#include <fstream>
#include <future>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/build_order.h"
#include "tests/support/run_program.h"
#include "tests/support/still_insects_content.h"
#include "tests/support/temp_dir.h"

namespace {

using testing_support::RunProgram;
using testing_support::TempDir;

int Count(const std::string& text, const std::string& line) {
  int n = 0;
  for (size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + 1)) ++n;
  return n;
}

// The first level's countdown is 50 s; phase two begins 2.6 s after it and, with nothing in the
// hole to fire, the fail check ends the level 3.8 s later: about 56.7 s in. The garden's insects
// stand still here: a wanderer that walks into the idle hole is collected, and a hole with an
// insect to fire waits for the player instead of failing, so with the shipped wanderers whether
// the idle player takes nothing is the seed's luck.
TEST(PhaseTwoProgram, CollectingNothingLosesTheLevelSoonAfterPhaseTwoBegins) {
  TempDir dir;
  const std::string garden = std::to_string(testing_support::BuildIndexOf("garden"));
  const std::string content = testing_support::StillInsectsContent(dir.path);
  const std::string script = dir.path + "/input.jsonl";
  std::ofstream(script) << "{\"t\": 0.3, \"tap\": \"StartButton\"}\n";
  // A few seeds, each stopped before and after the loss: when nothing wanders the outcome is the
  // content's, not the seed's.
  for (const int seed : {1, 2, 4, 6}) {
    for (const double seconds : {56.0, 58.0}) {
      SCOPED_TRACE(testing::Message() << "seed " << seed << ", " << seconds << " s");
      const std::string data = dir.path + "/data-" + std::to_string(seed) + "-" +
                               std::to_string(static_cast<int>(seconds));
      std::filesystem::create_directories(data);
      const auto r = RunProgram("--headless --scene " + garden + " --seed " + std::to_string(seed) +
                                    " --seconds " + std::to_string(seconds) + " --content " +
                                    content + " --input " + script + " --data-dir " + data,
                                dir.path);
      ASSERT_EQ(r.code, 0) << r.err;
      EXPECT_EQ(Count(r.out, "Collected Insect Count0"), 1) << r.out;
      EXPECT_EQ(Count(r.out, "LevelCompleted:False"), seconds > 57.0 ? 1 : 0) << r.out;
      EXPECT_EQ(Count(r.out, "LevelCompleted:True"), 0) << r.out;
    }
  }
}

TEST(PhaseTwoProgram, TheBotEndsTheFirstLevelByPlayTheSameWayEveryRun) {
  TempDir dir;
  const std::string garden = std::to_string(testing_support::BuildIndexOf("garden"));
  std::vector<std::future<testing_support::RunResult>> started;
  for (const char* name : {"one", "two"}) {
    const std::string run = dir.path + "/" + name;
    std::filesystem::create_directories(run + "/data");
    started.push_back(std::async(std::launch::async, [run, garden] {
      return RunProgram(
          "--headless --autoplay --seconds 120 --scene " + garden + " --data-dir " + run + "/data",
          run);
    }));
  }
  std::vector<testing_support::RunResult> runs;
  for (auto& f : started) runs.push_back(f.get());
  for (const auto& r : runs) ASSERT_EQ(r.code, 0) << r.err;
  const std::string& out = runs[0].out;
  // The first level's share of the run: a quick second level may end within the time as well.
  const size_t secondPhaseTwo =
      out.find("Collected Insect Count", out.find("Collected Insect Count") + 1);
  const std::string first = out.substr(0, secondPhaseTwo);
  EXPECT_EQ(Count(first, "LevelCompleted:True") + Count(first, "LevelCompleted:False"), 1) << out;
  EXPECT_EQ(runs[1].out, runs[0].out);
}

}  // namespace
