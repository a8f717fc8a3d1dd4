// The program as a user runs it: options, exit codes, the headless run and saved data.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/prefs.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace {

using testing_support::RunProgram;
using testing_support::RunResult;

// googletest builds a new fixture for each test, so the runs inside one test share a data
// directory and can see what earlier runs saved.
struct ProgramTest : ::testing::Test {
  testing_support::TempDir tmp;
  // Initialised from tmp, so tmp has to stay declared above it: members are built in declaration
  // order.
  const std::string dir = tmp.path;
  // Puts --data-dir after the given arguments, so a test that wants a data directory of its own
  // calls RunProgram directly.
  RunResult Sinkhole(const std::string& args) {
    return RunProgram(args + " --data-dir " + dir, dir);
  }
  std::string Write(const std::string& name, const std::string& text) {
    std::string path = dir + "/" + name;
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // path is handed to the program.
    std::ofstream(path) << text;
    return path;
  }
};

TEST_F(ProgramTest, BadCommandLinesGiveOneLineAndExitTwo) {
  // Arguments, then the whole of stderr. Sinkhole still appends --data-dir, so in the second case
  // --seconds is followed by another option, and the program must report the missing number
  // instead of taking that option as the value.
  const char* cases[][2] = {
      {"--bogus", "sinkhole: unknown option '--bogus' (see --help)\n"},
      {"--headless --seconds", "sinkhole: --seconds needs a number of seconds\n"},
      {"--headless --seconds abc", "sinkhole: --seconds: 'abc' is not a number of seconds >= 0\n"},
      {"--headless --frames -3", "sinkhole: --frames: '-3' is not a frame count >= 0\n"},
      {"--headless --seed x", "sinkhole: --seed: 'x' is not a whole number >= 0\n"},
      {"--headless --seconds 1 --frames 2",
       "sinkhole: --seconds and --frames exclude each other\n"},
      {"--headless", "sinkhole: --headless needs --seconds, --frames or --autoplay\n"},
      {"--headless --frames 1 --scene 9", "sinkhole: --scene 9: the build has 4 scenes\n"},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c[0]);
    RunResult r = Sinkhole(c[0]);
    EXPECT_EQ(r.code, 2);
    // Compared whole, not searched, so an extra warning or a second line fails the case as well.
    EXPECT_EQ(r.err, c[1]);
    EXPECT_EQ(r.out, "");
  }
}

TEST_F(ProgramTest, HelpAndVersion) {
  RunResult help = Sinkhole("--help");
  EXPECT_EQ(help.code, 0);
  EXPECT_NE(help.out.find("--headless"), std::string::npos);
  RunResult version = Sinkhole("--version");
  EXPECT_EQ(version.code, 0);
  // rfind from position 0 can match only at the start, so this is a "begins with" check.
  EXPECT_EQ(version.out.rfind("sinkhole ", 0), 0u);
}

TEST_F(ProgramTest, HeadlessRunsAreRepeatableAndDumpTheirState) {
  // Two fresh data directories, the same seed and input: the same log and the same end state.
  std::string script = Write("input.jsonl",
                             "{\"t\": 0.5, \"pointer\": \"down\", \"x\": 540, \"y\": 900}\n"
                             "{\"t\": 0.8, \"pointer\": \"up\"}\n");
  std::vector<RunResult> runs;
  std::vector<std::string> dumps;
  for (const char* name : {"one", "two"}) {
    // Each run has its own directory: in a shared one the second run would start from whatever the
    // first had saved.
    std::string data = dir + "/" + name;
    std::filesystem::create_directories(data);
    runs.push_back(RunProgram("--headless --seconds 1 --input " + script + " --data-dir " + data +
                                  " --dump-state " + data + "/state.json",
                              dir));
    // Stops here on failure, since the state file read next may not have been written.
    ASSERT_EQ(runs.back().code, 0) << runs.back().err;
    std::ifstream in(data + "/state.json");
    dumps.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  // The boot scene has opened a level by then.
  EXPECT_EQ(dumps[0].find("\"scene\": \"boot\""), std::string::npos);
  // Keeps the other checks honest: two empty dumps would equal each other and contain no boot
  // scene either.
  EXPECT_NE(dumps[0].find("\"buildIndex\""), std::string::npos);
  EXPECT_EQ(dumps[0], dumps[1]);
  EXPECT_EQ(runs[0].out, runs[1].out);
}

TEST_F(ProgramTest, LevelScenesLoadWithTheirInsectsOnTheGround) {
  for (int scene : {1, 2, 3}) {
    SCOPED_TRACE(scene);
    // Every scene writes to this same path, so the exit code is asserted before the file is read;
    // otherwise a failed run could leave the previous scene's state to be checked.
    std::string dump = dir + "/level.json";
    RunResult r = Sinkhole("--headless --seconds 2 --scene " + std::to_string(scene) +
                           " --dump-state " + dump);
    ASSERT_EQ(r.code, 0) << r.err;
    nlohmann::json state = nlohmann::json::parse(std::ifstream(dump));
    int insects = 0;
    for (const auto& o : state["objects"]) {
      // Inactive objects are left out of both the height check and the count.
      if (o["tag"] != "Pickable" || !o["activeInHierarchy"].get<bool>()) continue;
      ++insects;
      // A snake's segments ride at the height its root wanders at.
      bool segment = false;
      for (const auto& c : o["components"]) segment = segment || c["type"] == "SnakePoint";
      // With the 0.05 tolerance a segment passes from 0.45 to 0.55, any other insect from -0.05 to
      // 0.05.
      EXPECT_NEAR(o["position"][1].get<double>(), segment ? 0.5 : 0.0, 0.05) << o.dump();
    }
    // Without a minimum, a scene with no active insects would pass, as the loop would have checked
    // nothing.
    EXPECT_GE(insects, 4);
  }
}

TEST_F(ProgramTest, ContentCommands) {
  // No path is given here, so the program checks the content it uses by default; the broken
  // fixture below is named explicitly.
  RunResult good = Sinkhole("--check-content");
  EXPECT_EQ(good.code, 0) << good.out;
  EXPECT_EQ(good.out, "");

  std::string broken = std::string(SINKHOLE_SOURCE_DIR) + "/tests/fixtures/content/broken";
  RunResult bad = Sinkhole("--check-content " + broken);
  EXPECT_EQ(bad.code, 1);
  // The expected text is the file, the JSON pointer to the faulty value and the reason. It is
  // searched for, so the fixture may hold other errors too.
  EXPECT_NE(bad.out.find(broken + "/scenes/boot.json: /objects/0/components/0/type: unknown "
                                  "component type \"Mover\"\n"),
            std::string::npos)
      << bad.out;

  RunResult described = Sinkhole("--describe Camera");
  EXPECT_EQ(described.code, 0);
  EXPECT_NE(described.out.find("fieldOfView"), std::string::npos);
  RunResult unknown = Sinkhole("--describe Nope");
  EXPECT_EQ(unknown.code, 2);
  EXPECT_EQ(unknown.err, "sinkhole: --describe: no type named 'Nope'\n");

  // A scene that does not load ends the run with one line and a failure code.
  std::string content = dir + "/content";
  std::filesystem::create_directories(content + "/scenes");
  std::ofstream(content + "/build.json") << "{\"scenes\": [\"boot\", \"level\"]}";
  // The level is valid, which leaves the boot scene's unknown component as the only reason to
  // fail.
  std::ofstream(content + "/scenes/level.json") << "{\"objects\": []}";
  std::ofstream(content + "/scenes/boot.json")
      << "{\"objects\": [{\"id\": \"a\", \"components\": [{\"type\": \"Nope\"}]}]}";
  RunResult failed = Sinkhole("--headless --frames 1 --content " + content);
  EXPECT_EQ(failed.code, 1);
  EXPECT_NE(failed.err.find("unknown component type \"Nope\""), std::string::npos) << failed.err;
  EXPECT_EQ(std::count(failed.err.begin(), failed.err.end(), '\n'), 1);
}

// Records whose names make the same saved key would share progress (with an empty upgrade name
// every win wipes the stored level): the game refuses such content before it plays, with the
// line --check-content gives, and the saved data stays as it was.
TEST_F(ProgramTest, ContentWhoseRecordsShareASavedKeyIsNotPlayed) {
  // One edit to a copy of the real content: the file, relative to the content directory, the text
  // to find and its replacement.
  struct Case {
    const char* file;
    const char* from;
    const char* to;
  };
  for (Case c :
       {Case{"assets/upgrades/size.json", "\"itemName\": \"Size\"", "\"itemName\": \"\""},
        Case{"assets/insects/bee.json", "\"itemName\": \"Bee\"", "\"itemName\": \"Ant\""}}) {
    SCOPED_TRACE(c.file);
    std::string content = dir + "/content";
    // Each case starts from a clean copy. Otherwise the bee case would still carry the emptied
    // upgrade name and could be refused for that instead.
    std::filesystem::remove_all(content);
    std::filesystem::copy(std::string(SINKHOLE_SOURCE_DIR) + "/content", content,
                          std::filesystem::copy_options::recursive);
    std::string path = content + "/" + c.file;
    std::string text;
    {
      // The inner block closes the reader before the same path is opened again for writing.
      std::ifstream in(path);
      text.assign(std::istreambuf_iterator<char>(in), {});
    }
    size_t at = text.find(c.from);
    // If the content is reworded, the test fails here instead of going on with an unedited copy.
    ASSERT_NE(at, std::string::npos);
    text.replace(at, std::string(c.from).size(), c.to);
    std::ofstream(path) << text;

    {
      // The block destroys the store before the program runs on the same directory.
      platform::PreferenceStore store{std::filesystem::path(dir)};
      store.SetInt("level", 3);
    }
    std::string checked = Sinkhole("--check-content " + content).out;
    ASSERT_FALSE(checked.empty());
    std::string script = Write(
        "win.jsonl", "{\"t\": 0.2, \"tap\": \"StartButton\"}\n{\"t\": 0.5, \"key\": \"K\"}\n");
    for (const char* mode : {"--headless --seconds 1", "--headless --autoplay --seconds 1"}) {
      RunResult r = Sinkhole(std::string(mode) + " --content " + content + " --input " + script);
      EXPECT_EQ(r.code, 1) << mode;
      // Only the first line of the --check-content output is expected, behind the program's name,
      // even if the check lists more.
      EXPECT_EQ(r.err.rfind("sinkhole: " + checked.substr(0, checked.find('\n')), 0), 0u) << r.err;
      EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
      EXPECT_EQ(r.out.find("LevelCompleted"), std::string::npos) << r.out;
    }
    // Reads the same data directory the refused runs used, so the 3 stored above must have
    // outlived both modes.
    EXPECT_NE(Sinkhole("--prefs").out.find("level\tint\t3\n"), std::string::npos);
  }
}

TEST_F(ProgramTest, MalformedInputScriptNamesFileAndLine) {
  // The first line is valid and the second is cut short, so the expected ":2:" also pins that
  // lines are counted from 1.
  std::string script = Write("bad.jsonl", "{\"t\": 0.5, \"key\": \"K\"}\n{\"t\": 1, \"pointer\"\n");
  RunResult r = Sinkhole("--headless --seconds 1 --input " + script);
  EXPECT_EQ(r.code, 2);
  EXPECT_EQ(r.err.rfind(script + ":2: ", 0), 0u) << r.err;
  EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1);
  RunResult missing = Sinkhole("--headless --seconds 1 --input " + dir + "/nope.jsonl");
  EXPECT_EQ(missing.code, 2);
}

}  // namespace
