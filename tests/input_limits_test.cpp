// Input scripts have limits: a line, the file and each position, so that no file (an endless
// device, a huge file, absurd numbers) can exhaust memory or put non-finite values into play.

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "platform/input.h"
#include "platform/input/input_script.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace {

using platform::InputScript;

TEST(InputScriptLimitsTest, RefusedLinesAndFiles) {
  testing_support::TempDir tmp;
  struct Case {
    const char* what;
    std::string text;
    std::string error;  // after "FILE"
  };
  const std::string good = "{\"t\": 1, \"key\": \"K\"}\n";
  const Case cases[] = {
      {"a line too long", good + std::string(5000, ' ') + good,
       ":2: a line longer than 4096 bytes"},
      {"a file too large", std::string(17 << 20, '\n'),
       ": larger than 16 MB; an input script is a few lines per second of play"},
      {"x beyond the canvas by far", R"({"t": 1, "pointer": "down", "x": 1e6, "y": 0})",
       R"(:1: "x" must be from -100000 to 100000 (canvas units))"},
      {"y at the float limit", R"({"t": 1, "pointer": "move", "x": 0, "y": -3.4e38})",
       R"(:1: "y" must be from -100000 to 100000 (canvas units))"},
      {"x beyond a float", R"({"t": 1, "pointer": "up", "x": 1e39, "y": 0})",
       R"(:1: "x" must be from -100000 to 100000 (canvas units))"},
      {"x beyond a double", R"({"t": 1, "pointer": "down", "x": 1e999, "y": 0})",
       ":1: invalid JSON (a number out of range)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string file = tmp.path + "/s.jsonl";
    std::ofstream(file, std::ios::binary | std::ios::trunc) << c.text;
    const auto loaded = InputScript::Load(file);
    EXPECT_FALSE(loaded.script);
    EXPECT_EQ(loaded.error, file + c.error);
    const auto parsed = InputScript::Parse(c.text, "s.jsonl");
    EXPECT_FALSE(parsed.script);
    EXPECT_EQ(parsed.error, "s.jsonl" + c.error);
  }
  const auto edge =
      InputScript::Parse(R"({"t": 1, "pointer": "down", "x": -100000, "y": 100000})", "s.jsonl");
  EXPECT_TRUE(edge.script) << edge.error;
}

// An endless input (a device that never ends a line) stops at the first cap with exit code 2.
TEST(InputScriptLimitsTest, EndlessDeviceIsRefusedAtOnce) {
  testing_support::TempDir tmp;
  auto run = testing_support::RunProgram(
      "--headless --frames 1 --data-dir " + tmp.path + "/data --input /dev/zero", tmp.path);
  EXPECT_EQ(run.code, 2);
  EXPECT_EQ(run.err, "/dev/zero:1: a line longer than 4096 bytes\n");
}

}  // namespace
