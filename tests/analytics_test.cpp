/*
 * Checks the analytics client through what it leaves behind: lines in analytics.jsonl, events seen
 * by a capture, and lines in the log. Each test makes a temporary directory, points the client at
 * a path and then sends level events. The client's directory is shared by the whole process, so a
 * scoped helper restores it after each test.
 */
#include "platform/analytics.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "platform/log.h"
#include "tests/support/temp_dir.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

// Points the client at a directory for one test and puts the old one back.
class UseDirectory {
 public:
  // Use returns the directory it replaces, which is kept here for the destructor to hand back.
  explicit UseDirectory(const fs::path& dir) : previous_(Analytics::Use(dir)) {}
  ~UseDirectory() { Analytics::Use(previous_); }

 private:
  fs::path previous_;
};

std::vector<std::string> ReadLines(const fs::path& file) {
  std::vector<std::string> lines;
  std::ifstream in(file);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

const std::string kTime = R"("time":"\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2}\.\d{3}Z")";

TEST(AnalyticsTest, AppendsOneJsonObjectPerEventInOrder) {
  testing_support::TempDir dir;
  // Declared after the TempDir and so destroyed before it: the client has left the directory by
  // the time the TempDir goes.
  UseDirectory use(fs::path(dir.path));
  Analytics::LevelStarted(0);
  Analytics::LevelCompleted();
  Analytics::LevelStarted(1);
  Analytics::LevelFailed();

  std::vector<std::string> lines = ReadLines(fs::path(dir.path) / "analytics.jsonl");
  ASSERT_EQ(lines.size(), 4u);
  const char* expected[] = {
      R"(,"event":"level_started","data":\{"levelsWon":0\}\})",
      R"(,"event":"level_completed","data":\{\}\})",
      R"(,"event":"level_started","data":\{"levelsWon":1\}\})",
      R"(,"event":"level_failed","data":\{\}\})",
  };
  for (size_t i = 0; i < lines.size(); ++i) {
    // regex_match has to cover the whole line, so an extra field or trailing text fails, while the
    // time may hold any digits of the right shape.
    EXPECT_TRUE(std::regex_match(lines[i], std::regex("\\{" + kTime + expected[i])))
        << "line " << i << ": " << lines[i];
  }
}

TEST(AnalyticsTest, KeepsEarlierLinesOfTheFile) {
  testing_support::TempDir dir;
  { std::ofstream(fs::path(dir.path) / "analytics.jsonl") << "{\"earlier\":1}\n"; }
  // The temporary stream above is already closed, so the earlier line is in the file before the
  // client writes.
  UseDirectory use(fs::path(dir.path));
  Analytics::LevelCompleted();
  std::vector<std::string> lines = ReadLines(fs::path(dir.path) / "analytics.jsonl");
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], "{\"earlier\":1}");
}

TEST(AnalyticsTest, WithoutDirectoryWritesNothingButCaptureSeesEvents) {
  testing_support::TempDir dir;
  // An empty path turns file output off without counting as a failure, hence the empty log
  // expected below.
  UseDirectory use(fs::path{});
  LogCapture log;
  AnalyticsCapture capture;
  Analytics::LevelStarted(3);
  Analytics::LevelFailed();
  EXPECT_TRUE(fs::is_empty(fs::path(dir.path)));
  EXPECT_TRUE(log.lines().empty());
  std::vector<AnalyticsEvent> expected = {{"level_started", 3}, {"level_failed", std::nullopt}};
  EXPECT_EQ(capture.events(), expected);
}

TEST(AnalyticsTest, FailingWriteLogsOneLineUntilAWriteSucceeds) {
  // A directory where the file should be fails every open, also for root.
  testing_support::TempDir dir;
  fs::path file = fs::path(dir.path) / "analytics.jsonl";
  fs::create_directory(file);
  UseDirectory use(fs::path(dir.path));
  LogCapture log;
  AnalyticsCapture capture;
  Analytics::LevelStarted(0);
  Analytics::LevelCompleted();
  // Two failed writes, one log line: the second is silent because no write succeeded in between.
  ASSERT_EQ(log.lines().size(), 1u);
  EXPECT_NE(log.lines()[0].find(file.string()), std::string::npos) << log.lines()[0];
  EXPECT_EQ(capture.events().size(), 2u);

  // With the obstacle removed the next write creates the file. That success ends the silence, so
  // the failure after it is logged again and the count goes from 1 to 2.
  fs::remove(file);
  Analytics::LevelFailed();
  EXPECT_EQ(ReadLines(file).size(), 1u);
  fs::remove(file);
  fs::create_directory(file);
  Analytics::LevelFailed();
  EXPECT_EQ(log.lines().size(), 2u);
}

TEST(AnalyticsTest, MissingDirectoryIsAWriteFailureNotACrash) {
  testing_support::TempDir dir;
  // The parent exists but "gone" does not, and the client must not create it.
  UseDirectory use(fs::path(dir.path) / "gone");
  LogCapture log;
  Analytics::LevelStarted(5);
  EXPECT_EQ(log.lines().size(), 1u);
  EXPECT_FALSE(fs::exists(fs::path(dir.path) / "gone"));
}

}  // namespace
}  // namespace platform
