/*
 * Turns the argument words into Options or a one-line error, and holds the help and version texts.
 * ParseCommandLine works in two stages: a loop walks the words from left to right and checks each
 * option's own value, then a block of tests checks which options may stand together. Because those
 * tests wait until all words are read, the order of options does not matter to them. The first
 * problem found ends the parse. No file or folder is opened here, so a path that does not exist
 * passes.
 */
#include "app/command_line.h"

#include <charconv>

namespace app {
namespace {

// Accepts the text only when all of it is one number that fits T: "", "12x", " 5" and "+5" fail,
// and so does a value out of range. `out` may be changed even on failure ("12x" leaves 12 in it),
// so use it only when this returns true. The result does not depend on the locale.
template <class T>
bool ParseNumber(const std::string& text, T& out) {
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, out);
  return ec == std::errc() && ptr == end;
}

}  // namespace

// GNU layout, kept under 80 columns: help2man turns this text into the man page.
std::string UsageText() {
  // Kept by hand: nothing ties this text to ParseCommandLine, so an option, default or limit
  // changed there needs its line changed here too. The literals join into one string, so each line
  // must carry its own \n.
  return "Usage: sinkhole [OPTION]...\n"
         "Sinkhole Swarm: steer a hole over a small 3D garden, swallow insects to grow\n"
         "it, then fire the collected insects at a big target food.\n"
         "\n"
         "With no options, opens the game window at the boot scene, which goes on to the\n"
         "level the saved progress selects.\n"
         "\n"
         "Running:\n"
         "      --headless             run without a window or sound, for --seconds,\n"
         "                               --frames or --autoplay\n"
         "      --seconds S            how much game time to run, in seconds\n"
         "      --frames N             how much game time to run, in 1/60 s frames\n"
         "      --seed N               random seed (default 1)\n"
         "      --input FILE           scripted input: JSON lines, each with its game\n"
         "                               time \"t\" in seconds\n"
         "      --autoplay             a bot plays: starts levels, steers, fires, claims\n"
         "                               rewards\n"
         "      --bot-upgrades P       what the bot buys before play: none, or cheapest\n"
         "                               (the cheapest affordable upgrade until none\n"
         "                               is left; the default)\n"
         "      --scene N              start at build index N instead of the boot scene\n"
         "      --data-dir DIR         where saved data lives (default\n"
         "                               $XDG_DATA_HOME/sinkhole, else\n"
         "                               ~/.local/share/sinkhole)\n"
         "      --dump-state FILE      write the active scene as JSON when the run ends\n"
         "      --record FILE          write what the player does (with the seed and\n"
         "                               the saved data it starts from) to FILE, in\n"
         "                               the window or headless\n"
         "      --replay FILE          play a recording back headless, frame for\n"
         "                               frame, from its own seed, scene and saved data\n"
         "                               (in a scratch folder unless --data-dir names an\n"
         "                               empty one), for as long as it ran\n"
         "\n"
         "Balance report:\n"
         "      --balance              the bot plays every level headless, --seeds seeds\n"
         "                               each, once per upgrade policy (none, after 1, 2\n"
         "                               and 3 losses, all maxed); writes balance.csv,\n"
         "                               timings.csv and balance.png and prints a summary\n"
         "      --levels N             only the first N levels\n"
         "      --seeds K              seeds per level and policy (default 5)\n"
         "      --jobs J               runs side by side (default: all cores)\n"
         "      --out DIR              where the report goes (default ./balance)\n"
         "\n"
         "Window:\n"
         "      --window WxH           window size in pixels (default 540x960)\n"
         "      --screenshot FILE      render --frames N frames (default 1), write them\n"
         "                               as a PNG and exit\n"
         "      --debug-draw           draw physics shapes and the navigation mesh\n"
         "      --fixture NAME         a renderer test scene instead of the game: garden,\n"
         "                               axes, pit, swarm\n"
         "\n"
         "Content and saved data:\n"
         "      --content DIR          the content folder (default: ../share/sinkhole/\n"
         "                               content from the program's folder, then\n"
         "                               sinkhole/content in $XDG_DATA_DIRS, then the\n"
         "                               source checkout it was built from)\n"
         "      --check-content [DIR]  validate the content files, print one line per\n"
         "                               error and exit\n"
         "      --describe TYPE        list the designer fields of a component or asset\n"
         "                               type and exit\n"
         "      --prefs                print the stored preferences and exit\n"
         "\n"
         "  -h, --help                 display this help and exit\n"
         "      --version              output version information and exit\n"
         "\n"
         "Exit status:\n"
         "  0  the run or command succeeded\n"
         "  1  the content or saved data cannot be used, or the run failed\n"
         "  2  the command line or an input script is malformed\n"
         "\n"
         "Examples:\n"
         "  sinkhole\n"
         "      play in a window\n"
         "  sinkhole --headless --autoplay --seconds 30\n"
         "      let the bot play 30 seconds of game time, without a window\n"
         "  xvfb-run -a sinkhole --screenshot shot.png --frames 120\n"
         "      a picture of the boot scene after 2 seconds\n";
}

std::string VersionText() {
  return std::string("sinkhole ") + SINKHOLE_VERSION + "\n";
}

// `args` must not contain the program's name, as word 0 is already read as an option. An empty
// list gives the defaults. When a single-value option is repeated the last one wins. On failure
// the options read so far are still in the result, so look at `error` first.
ParseResult ParseCommandLine(const std::vector<std::string>& args) {
  ParseResult result;
  Options& o = result.options;
  // Returns a copy of `result` with the error set, so that a caller can report and leave in one
  // statement.
  auto fail = [&](std::string message) {
    result.error = "sinkhole: " + std::move(message);
    return result;
  };
  std::string balanceOnly;  // the last option that means something to --balance alone
  // The seed has a default, and `--seed 1` stores that same number; this flag tells the two apart
  // for the --replay test below.
  bool seedGiven = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // An option never takes the next option as its value: `--seconds --frames 3` is a
    // missing value, not a bad number.
    auto value = [&](std::string& out) {
      // Tests for a leading "--" alone, so a word with one dash is taken as a value: `--seconds
      // -5` gets the message about a bad number, not about a missing one. On refusal `i` stays
      // where it is.
      if (i + 1 >= args.size() || args[i + 1].rfind("--", 0) == 0) return false;
      // Moves the loop's own index, so the value is not read again as an option.
      out = args[++i];
      return true;
    };
    std::string v;
    if (a == "--headless") {
      o.headless = true;
    } else if (a == "--help" || a == "-h") {
      // Sets a flag and reads on, so a malformed option after --help is still an error.
      o.help = true;
    } else if (a == "--version") {
      o.version = true;
    } else if (a == "--prefs") {
      o.prefs = true;
    } else if (a == "--autoplay") {
      o.autoplay = true;
    } else if (a == "--bot-upgrades") {
      if (!value(v)) return fail("--bot-upgrades needs a policy: none or cheapest");
      // An unknown name gives an empty result, which the next line reports.
      o.botUpgrades = ParseUpgradePolicy(v);
      if (!o.botUpgrades) return fail("--bot-upgrades: '" + v + "' is not none or cheapest");
    } else if (a == "--seconds") {
      double s = 0;
      if (!value(v)) return fail("--seconds needs a number of seconds");
      // Written as !(s >= 0) and not s < 0 because "nan" parses as a number: every ordering
      // comparison with NaN is false, so this form refuses it.
      if (!ParseNumber(v, s) || !(s >= 0))
        return fail("--seconds: '" + v + "' is not a number of seconds >= 0");
      o.seconds = s;
    } else if (a == "--frames") {
      long n = 0;
      if (!value(v)) return fail("--frames needs a frame count");
      // The count is signed so that "-3" parses and is then refused by the range test; "1.5" fails
      // earlier, as ".5" is left over.
      if (!ParseNumber(v, n) || n < 0)
        return fail("--frames: '" + v + "' is not a frame count >= 0");
      o.frames = n;
    } else if (a == "--seed") {
      unsigned n = 0;
      if (!value(v)) return fail("--seed needs a number");
      // Needs no range test: for an unsigned type a minus sign does not parse, so "-1" fails
      // inside ParseNumber.
      if (!ParseNumber(v, n)) return fail("--seed: '" + v + "' is not a whole number >= 0");
      o.seed = n;
      seedGiven = true;
    } else if (a == "--scene") {
      int n = 0;
      if (!value(v)) return fail("--scene needs a build index");
      // There is no upper limit here, because the number of scenes is known only once the content
      // is read.
      if (!ParseNumber(v, n) || n < 0)
        return fail("--scene: '" + v + "' is not a build index >= 0");
      o.scene = n;
    } else if (a == "--input") {
      if (!value(v)) return fail("--input needs a file");
      o.inputFile = v;
    } else if (a == "--data-dir") {
      if (!value(v)) return fail("--data-dir needs a directory");
      o.dataDir = v;
    } else if (a == "--window") {
      if (!value(v)) return fail("--window needs a size WIDTHxHEIGHT");
      size_t x = v.find('x');
      int w = 0, h = 0;
      // "540x960" splits at the first x into 540 and 960; "540x960x2" fails because "960x2" is not
      // a number. The npos test must come first: npos + 1 wraps to 0, and without an x the whole
      // text would be read as the height.
      if (x == std::string::npos || !ParseNumber(v.substr(0, x), w) ||
          !ParseNumber(v.substr(x + 1), h) || w < 64 || h < 64 || w > 8192 || h > 8192) {
        return fail("--window: '" + v + "' is not a size WIDTHxHEIGHT from 64x64 to 8192x8192");
      }
      o.windowWidth = w;
      o.windowHeight = h;
    } else if (a == "--screenshot") {
      if (!value(v)) return fail("--screenshot needs a PNG file");
      o.screenshot = v;
    } else if (a == "--debug-draw") {
      o.debugDraw = true;
    } else if (a == "--content") {
      if (!value(v)) return fail("--content needs a directory");
      o.contentDir = v;
    } else if (a == "--check-content") {
      // Shares contentDir with --content, so if both name a folder the later one counts.
      o.checkContent = true;
      // The folder is optional: take the next word unless it is another option.
      if (i + 1 < args.size() && args[i + 1].rfind("--", 0) != 0) o.contentDir = args[++i];
    } else if (a == "--describe") {
      if (!value(v)) return fail("--describe needs a type name");
      o.describe = v;
    } else if (a == "--dump-state") {
      if (!value(v)) return fail("--dump-state needs a file");
      o.dumpState = v;
    } else if (a == "--record") {
      if (!value(v)) return fail("--record needs a file");
      o.recordFile = v;
    } else if (a == "--replay") {
      if (!value(v)) return fail("--replay needs a recording made by --record");
      o.replayFile = v;
    } else if (a == "--balance") {
      // May come after --seeds or --out, since their need for it is tested after the loop.
      o.balance = true;
    } else if (a == "--levels" || a == "--seeds" || a == "--jobs") {
      // The three options share one range. The lower limit of 1 keeps the plan of runs from being
      // empty, and the upper one lets the cast to unsigned below keep the value.
      int n = 0;
      if (!value(v)) return fail(a + " needs a number");
      if (!ParseNumber(v, n) || n < 1 || n > 100000)
        return fail(a + ": '" + v + "' is not a whole number from 1 to 100000");
      if (a == "--levels") o.balanceLevels = n;
      if (a == "--seeds") o.balanceSeeds = n;
      if (a == "--jobs") o.balanceJobs = static_cast<unsigned>(n);
      balanceOnly = a;
    } else if (a == "--out") {
      if (!value(v)) return fail("--out needs a directory");
      o.balanceOut = v;
      balanceOnly = a;
    } else if (a == "--fixture") {
      if (!value(v)) return fail("--fixture needs a scene name");
      o.fixture = v;
    } else {
      // A bare word ends here too, unless an option before it took it as its value: the program
      // has no positional arguments.
      return fail("unknown option '" + a + "' (see --help)");
    }
  }
  // Names the last such option given: `--seeds 3 --jobs 2` without --balance complains about
  // --jobs.
  if (!balanceOnly.empty() && !o.balance) return fail(balanceOnly + " needs --balance");
  // Both set how long the run lasts, so with the two given neither could be preferred.
  if (o.seconds && o.frames) return fail("--seconds and --frames exclude each other");
  if (o.botUpgrades && !o.autoplay) return fail("--bot-upgrades needs --autoplay");
  if (o.screenshot && o.headless)
    return fail("--screenshot draws in a window; it excludes --headless");
  if (o.replayFile) {
    // --replay does not switch headless mode on by itself; it has to be asked for.
    if (!o.headless) return fail("--replay plays headless: add --headless");
    // The recording brings its own seed, scene and input, so options that set these would
    // contradict it. The conflicts are tried in the order listed: with --scene and --seed both
    // given, the message names --scene. The first entry spells out std::pair because the type of
    // the list is deduced from it.
    for (const auto& [given, name] : {std::pair{o.autoplay, "--autoplay"},
                                      {o.inputFile.has_value(), "--input"},
                                      {o.scene.has_value(), "--scene"},
                                      {seedGiven, "--seed"},
                                      {o.recordFile.has_value(), "--record"}}) {
      if (given)
        return fail(std::string("--replay plays what the recording holds; it excludes ") + name);
    }
  }
  // With both --balance and --fixture given, the message names --balance.
  if (o.recordFile && (o.balance || o.fixture))
    return fail(std::string("--record records a game session; it excludes ") +
                (o.balance ? "--balance" : "--fixture"));
  // An empty `error` is what marks success, since `fail` is the one place that sets it.
  return result;
}

}  // namespace app
