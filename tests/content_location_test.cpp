// Which content folder the program plays: installed beside it, in $XDG_DATA_DIRS, or the checkout.

#include "app/content_location.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/temp_dir.h"

namespace app {
namespace {

namespace fs = std::filesystem;

// A fake machine under a temporary root: an installed program in prefix/bin, two data
// directories, a checkout and a build tree. Content folders exist only where a test puts one.
struct ContentLocationTest : ::testing::Test {
  // Comes before `root`, which is initialised from its path.
  testing_support::TempDir tmp;
  fs::path root = tmp.path;
  ContentLocation::Environment env;

  // Creates only the program's folder and the build folder. The data directories and the checkout
  // content are named in `env` but do not exist until a test calls Content.
  void SetUp() override {
    env.executable = root / "prefix/bin/sinkhole";
    env.from_executable = "../share/sinkhole/content";
    env.xdg_data_dirs = (root / "xdg-a").string() + ":" + (root / "xdg-b").string();
    env.build_dir = root / "checkout/build";
    env.checkout_content = root / "checkout/content";
    fs::create_directories(env.executable.parent_path());
    fs::create_directories(env.build_dir);
  }
  // Makes `dir` count as content. An empty object is enough for build.json, since the search looks
  // for the file and not for what it holds.
  std::string Content(const fs::path& dir) {
    fs::create_directories(dir);
    std::ofstream(dir / "build.json") << "{}";
    return dir.string();
  }
  // Searches without an override. EXPECT is used because ASSERT returns without a value and cannot
  // stand in a function that returns a string.
  std::string Found() {
    ContentLocation::Found found = ContentLocation::Find(std::nullopt, env);
    EXPECT_TRUE(found.ok()) << found.error;
    return found.dir;
  }
};

// Places are filled from the last choice to the first, so each new one has to displace the answer
// before it. xdg-b is made before xdg-a, yet xdg-a wins by its position in the list.
TEST_F(ContentLocationTest, TheFirstPlaceHoldingContentWins) {
  std::string checkout = Content(env.checkout_content);
  EXPECT_EQ(Found(), checkout);
  Content(root / "xdg-b/sinkhole/content");
  std::string xdgA = Content(root / "xdg-a/sinkhole/content");
  EXPECT_EQ(Found(), xdgA);
  std::string installed = Content(root / "prefix/share/sinkhole/content");
  EXPECT_EQ(Found(), installed);
  // A folder without build.json is not content.
  fs::remove(root / "prefix/share/sinkhole/content/build.json");
  EXPECT_EQ(Found(), xdgA);
}

TEST_F(ContentLocationTest, AProgramInItsOwnBuildTreePlaysTheCheckout) {
  std::string checkout = Content(env.checkout_content);
  Content(root / "xdg-a/sinkhole/content");
  env.executable = env.build_dir / "sinkhole";
  // From build_dir the installed path leads to checkout/share/sinkhole/content. That folder and
  // xdg-a both hold content here, and the checkout must still win.
  Content(env.build_dir / "../share/sinkhole/content");
  EXPECT_EQ(Found(), checkout);
}

TEST_F(ContentLocationTest, DataDirsFollowTheXdgRules) {
  struct Case {
    std::optional<std::string> value;
    std::vector<std::string> dataDirs;  // what follows the installed folder, before the checkout
  };
  // Unset and empty both give the two standard folders. Relative and empty entries are dropped,
  // and "/usr/share/" counts as a repeat of "/usr/share".
  const Case cases[] = {
      {std::nullopt, {"/usr/local/share", "/usr/share"}},
      {"", {"/usr/local/share", "/usr/share"}},
      {"relative/dir::/opt/games/share/:/usr/share", {"/opt/games/share", "/usr/share"}},
      {"/usr/share:/usr/share/", {"/usr/share"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value.value_or("(unset)"));
    env.xdg_data_dirs = c.value;
    std::vector<fs::path> expected = {root / "prefix/share/sinkhole/content"};
    for (const std::string& d : c.dataDirs) expected.push_back(fs::path(d) / "sinkhole/content");
    expected.push_back(env.checkout_content);
    // Candidates lists places whether they exist or not, so the result does not depend on the
    // machine running the test.
    EXPECT_EQ(ContentLocation::Candidates(env), expected);
  }
}

TEST_F(ContentLocationTest, OverrideAndNothingFound) {
  Content(env.checkout_content);
  // A given folder is returned as it stands, even though it does not exist. An empty override,
  // below, counts as none.
  ContentLocation::Found given = ContentLocation::Find("/no/such/dir", env);
  EXPECT_TRUE(given.ok());
  EXPECT_EQ(given.dir, "/no/such/dir");
  EXPECT_EQ(ContentLocation::Find("", env).dir, env.checkout_content.string());

  fs::remove_all(env.checkout_content);
  env.xdg_data_dirs = "/nonexistent-data";
  ContentLocation::Found none = ContentLocation::Find(std::nullopt, env);
  EXPECT_FALSE(none.ok());
  // The message names the places in the order they were searched.
  EXPECT_EQ(none.error, "sinkhole: no game content (a folder with build.json) in " +
                            (root / "prefix/share/sinkhole/content").string() +
                            ", /nonexistent-data/sinkhole/content, " +
                            env.checkout_content.string() + "; name one with --content DIR");
}

}  // namespace
}  // namespace app
