// `--check-content` on the shipped content with one mistake put in: each mistake is one line
// naming the file and the place, and the check fails. The same checks guard every load.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/game_session.h"
#include "platform/content.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// Binary mode keeps the bytes as they are on disk. A file that cannot be opened reads as an empty
// string, so Replace finds nothing in it and returns false.
std::string Read(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The shipped content, copied so that a case may break it.
struct ContentCopy {
  // Must stay above `dir`: members are initialised in the order they are declared, and the path of
  // `dir` is built from `tmp.path`.
  testing_support::TempDir tmp;
  fs::path dir = fs::path(tmp.path) / "content";
  // Each instance copies the whole tree, so the mistake of one case reaches neither another case
  // nor the checkout. fs::copy throws when it fails, which fails the test before a half-copied
  // folder is checked.
  ContentCopy() { fs::copy(SINKHOLE_SOURCE_DIR "/content", dir, fs::copy_options::recursive); }

  // Replaces the one occurrence of `from` in `file` with `to`.
  bool Replace(const std::string& file, const std::string& from, const std::string& to) {
    std::string text = Read(dir / file);
    // The second search starts one character after the first match, so even an overlapping repeat
    // counts. With no match or with two, the file stays untouched and the caller's ASSERT_TRUE
    // fails; otherwise an edit to the shipped content could move the mistake to another place
    // unnoticed.
    const size_t at = text.find(from);
    if (at == std::string::npos || text.find(from, at + 1) != std::string::npos) return false;
    text.replace(at, from.size(), to);
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // Check reads the file again. Truncating matters when `to` is shorter than `from`.
    std::ofstream(dir / file, std::ios::binary | std::ios::trunc) << text;
    return true;
  }

  // Builds a new registry with the game's own types for each call and checks the folder from disk,
  // so nothing carries over from an earlier check.
  std::vector<std::string> Check() {
    platform::TypeRegistry types;
    app::RegisterAllTypes(types);
    return platform::CheckContent(dir.string(), types);
  }
};

// Both conditions must hold on the same line. rfind with position 0 can match only at the very
// start, so this is a prefix test; `part` may stand anywhere in the line. Other lines are allowed,
// since one mistake may be reported at several places.
bool HasLine(const std::vector<std::string>& lines, const std::string& start,
             const std::string& part) {
  for (const std::string& l : lines) {
    if (l.rfind(start, 0) == 0 && l.find(part) != std::string::npos) return true;
  }
  return false;
}

// Puts the whole report into the failure message, one error on each line, to show what was said
// instead.
std::string Joined(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& l : lines) out += l + "\n";
  return out;
}

// A number inside `depth` lists: Nested(2) gives [[1]]. The brackets balance, so depth is the only
// thing wrong with the text.
std::string Nested(int depth) {
  return std::string(size_t(depth), '[') + "1" + std::string(size_t(depth), ']');
}

// One edit and the line it must cause. `from` has to occur exactly once in `file`, or Replace
// refuses it. `name` becomes part of the test's name, so it must be unique and made of letters and
// digits.
struct Mistake {
  const char* name;
  const char* file;
  std::string from, to;
  std::string where;  // the start of the expected line after the content folder
  std::string says;   // a part of its message
};

// Holds no state of its own; it only ties the parameter type to the test below.
class ContentMistakeTest : public ::testing::TestWithParam<Mistake> {};

TEST_P(ContentMistakeTest, IsOneLineWithFileAndPlace) {
  const Mistake& m = GetParam();
  ContentCopy content;
  ASSERT_TRUE(content.Replace(m.file, m.from, m.to)) << m.file << ": " << m.from;
  const std::vector<std::string> lines = content.Check();
  // The content folder is prepended here, so `where` starts at the path inside it, as in
  // "scenes/garden.json: /objects/4".
  EXPECT_TRUE(HasLine(lines, content.dir.string() + "/" + m.where, m.says)) << Joined(lines);
}

// kLevel is built from kGarden, so this order has to stay: constants in one file are initialised
// from top to bottom.
const std::string kGarden = "scenes/garden.json: ";
const std::string kLevel = kGarden + "/objects/0/children/1/components/0/";

INSTANTIATE_TEST_SUITE_P(
    Cases, ContentMistakeTest,
    ::testing::Values(
        Mistake{"DeepNesting", "scenes/garden.json", "\"levelDurationInSecond\": 50",
                "\"levelDurationInSecond\": " + Nested(60000), kGarden + "line 39, column ",
                "nested deeper than 512"},
        Mistake{"HugeNumber", "scenes/garden.json", "\"levelDurationInSecond\": 50",
                "\"levelDurationInSecond\": 1e999", kGarden + "line 39, column 40",
                "number \"1e999\" is too large"},
        Mistake{"NegativeDuration", "scenes/garden.json", "\"levelDurationInSecond\": 50",
                "\"levelDurationInSecond\": -5", kLevel + "levelDurationInSecond",
                "expected greater than 0, at most 3600, got -5"},
        Mistake{"PercentAbsurd", "scenes/garden.json", "\"percentToComplete\": 75",
                "\"percentToComplete\": 1e30", kLevel + "percentToComplete", "at most 100"},
        Mistake{"DuplicateKey", "scenes/garden.json", "\"percentToComplete\": 75",
                "\"percentToComplete\": 80, \"percentToComplete\": 90",
                kLevel + "percentToComplete", "given twice"},
        Mistake{"HugePool", "assets/pools/power_text.json", "\"count\": 20",
                "\"count\": 2000000000", "assets/pools/power_text.json: /count",
                "at least 0, at most 10000, got 2000000000"},
        Mistake{"NegativePool", "assets/pools/power_text.json", "\"count\": 20", "\"count\": -1",
                "assets/pools/power_text.json: /count", "at least 0, at most 10000, got -1"},
        Mistake{"UnknownMesh", "templates/insects/ant.json", "\"mesh\": \"Ant\"",
                "\"mesh\": \"Antt\"", "templates/insects/ant.json: /children/",
                "unknown built-in mesh \"Antt\""},
        Mistake{"UnknownSprite", "assets/insects/ant.json", "\"insect_ant_outline\"",
                "\"insect_ant_outlin\"", "assets/insects/ant.json: /outlineSprite",
                "unknown sprite \"insect_ant_outlin\""},
        Mistake{"NegativeRadius", "templates/insects/ant.json", "\"radius\": 0.1205",
                "\"radius\": -0.1205", "templates/insects/ant.json: /components/",
                "expected at least 0, at most 10000, got -0.1205"},
        Mistake{"ZeroScaleWithCollider", "templates/insects/ant.json",
                "\"scale\": [0.83, 0.83, 0.83]", "\"scale\": [0.83, 0, 0.83]",
                "templates/insects/ant.json: /scale", "needs a scale that is not 0"},
        Mistake{"ZeroThreshold", "assets/hole/size_0.json", "\"powerToNextUpgrade\": 8",
                "\"powerToNextUpgrade\": 0", "assets/hole/size_0.json: /powerToNextUpgrade",
                "expected greater than 0, got 0"},
        Mistake{"DuplicateBuildKey", "build.json",
                "\"scenes\":", "\"scenes\": [], \"scenes\":", "build.json: /scenes", "given twice"},
        Mistake{"NoLayers", "build.json",
                "\"layers\": [\"Default\", \"Obstacles\", \"Ground\", \"UI\"]", "\"layers\": []",
                "build.json: /layers", "expected a list of layer names"},
        Mistake{"OnlyBoot", "build.json", "[\"boot\", \"picnic\", \"garden\", \"kitchen\"]",
                "[\"boot\"]", "build.json: /scenes", "only the boot scene"},
        Mistake{"SceneTwice", "build.json", "[\"boot\", \"picnic\", \"garden\", \"kitchen\"]",
                "[\"boot\", \"picnic\", \"garden\", \"picnic\"]", "build.json: /scenes/3",
                "listed twice (also at /scenes/1)"},
        // Wiring a component cannot work without: the cutter's ground outline (given by the
        // rig's override in the scene), the game manager's hole, an insect's type (given by its
        // template, so every instance in a scene says it).
        Mistake{"CutterWithoutGroundOutline", "scenes/garden.json",
                "\"ground2DCollider\": {\"ref\": \"groundOutline\", \"component\": "
                "\"PolygonCollider2D\"},",
                "", kGarden + "/objects/4",
                "required field \"ground2DCollider\" of OnChangePosition is not set"},
        Mistake{"GameManagerWithoutHole", "scenes/garden.json",
                "\"player\": {\"ref\": \"hole\", \"component\": \"Player\"},", "",
                kGarden + "/objects/0/children/0/components/0",
                "required field \"player\" of GameManager is not set"},
        Mistake{"InsectWithoutType", "templates/insects/ant.json",
                "\"insectSo\": \"asset:insects/ant\",", "", kGarden + "/objects/",
                "required field \"insectSo\" of InsectDisplay is not set"}),
    [](const auto& info) { return std::string(info.param.name); });

// Files the check cannot read say why; links may not lead outside the content folder.
TEST(ContentFilesTest, UnreadableAndOutsideFilesSayWhy) {
  ContentCopy content;
  // A sibling of the content folder under the same temporary root, so the renames below stay on
  // one file system; a rename cannot cross to another.
  const fs::path outside = fs::path(content.tmp.path) / "outside";
  fs::create_directories(outside / "more");
  fs::rename(content.dir / "assets/insects/bee.json", outside / "bee.json");
  // The name in the content folder still exists and leads to a readable file, so only the place it
  // leads to can be the reason for refusing it. The next line does the same with a linked folder.
  fs::create_symlink(outside / "bee.json", content.dir / "assets/insects/bee.json");
  fs::create_directory_symlink(outside / "more", content.dir / "assets/more");
  fs::rename(content.dir / "scenes/picnic.json", outside / "picnic.json");
  // The path exists but is a folder. The error is expected at the entry of build.json that names
  // the scene, index 1, and not at the scene itself.
  fs::create_directory(content.dir / "scenes/picnic.json");

  const std::vector<std::string> lines = content.Check();
  const std::string d = content.dir.string() + "/";
  EXPECT_TRUE(HasLine(lines, d + "assets/insects/bee.json: /", "outside the content folder"))
      << Joined(lines);
  EXPECT_TRUE(HasLine(lines, d + "assets/more: /", "outside the content folder")) << Joined(lines);
  EXPECT_TRUE(HasLine(lines, d + "build.json: /scenes/1", "is a folder, not a file"))
      << Joined(lines);

  platform::TypeRegistry types;
  app::RegisterAllTypes(types);
  const std::string missing = content.tmp.path + "/nowhere";
  const std::vector<std::string> none = platform::CheckContent(missing, types);
  // A content folder that does not exist gives a single line with the cause, not one for each file
  // that could not be found.
  ASSERT_EQ(none.size(), 1u) << Joined(none);
  EXPECT_EQ(none[0], missing + "/build.json: /: cannot read the file: the content folder " +
                         missing + " does not exist");
}

TEST(ContentFilesTest, UnreadableFileGivesTheSystemsReason) {
  // Root reads files whatever their mode, so the error expected below would not come up.
  if (geteuid() == 0) GTEST_SKIP() << "file modes do not stop root";
  ContentCopy content;
  // Takes away every permission, the owner's too. The file can still be deleted with the temporary
  // folder, because that depends on the mode of the folder it is in.
  fs::permissions(content.dir / "assets/pools/power_text.json", fs::perms::none);
  const std::vector<std::string> lines = content.Check();
  EXPECT_TRUE(HasLine(lines, content.dir.string() + "/assets/pools/power_text.json: /",
                      "Permission denied"))
      << Joined(lines);
}

}  // namespace
