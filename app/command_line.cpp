#include "app/command_line.h"

#include <charconv>

namespace app {
namespace {

template <class T>
bool ParseNumber(const std::string& text, T& out) {
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, out);
  return ec == std::errc() && ptr == end;
}

}  // namespace

std::string UsageText() {
  return "usage: sinkhole [options]\n"
         "  (no options)                 open the game window\n"
         "  --headless                   run without a window\n"
         "  --seconds S | --frames N     how much game time to run (headless)\n"
         "  --seed N                     random seed (default 1)\n"
         "  --input FILE                 scripted input, JSON lines\n"
         "  --autoplay                   a bot plays\n"
         "  --bot-upgrades none|cheapest what the bot buys before play (default cheapest)\n"
         "  --scene N                    start at build index N\n"
         "  --data-dir DIR               where saved data lives\n"
         "  --window WxH                 window size in pixels (default 540x960)\n"
         "  --screenshot FILE            render --frames N frames (default 1), write a PNG, exit\n"
         "  --debug-draw                 draw physics shapes and the navigation mesh\n"
         "  --fixture NAME               a renderer test scene: garden, axes, pit, swarm\n"
         "  --content DIR                the content folder (default: the one built in)\n"
         "  --dump-state FILE            write the active scene as JSON when the run ends\n"
         "  --check-content [DIR]        validate the content files and exit (0 good, 1 not)\n"
         "  --describe TYPE              list the designer fields of a component or asset type\n"
         "  --prefs                      print stored preferences and exit\n"
         "  --help, --version\n";
}

ParseResult ParseCommandLine(const std::vector<std::string>& args) {
  ParseResult result;
  Options& o = result.options;
  auto fail = [&](std::string message) {
    result.error = "sinkhole: " + std::move(message);
    return result;
  };
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // An option never takes the next option as its value: `--seconds --frames 3` is a
    // missing value, not a bad number.
    auto value = [&](std::string& out) {
      if (i + 1 >= args.size() || args[i + 1].rfind("--", 0) == 0) return false;
      out = args[++i];
      return true;
    };
    std::string v;
    if (a == "--headless") {
      o.headless = true;
    } else if (a == "--help" || a == "-h") {
      o.help = true;
    } else if (a == "--version") {
      o.version = true;
    } else if (a == "--prefs") {
      o.prefs = true;
    } else if (a == "--autoplay") {
      o.autoplay = true;
    } else if (a == "--bot-upgrades") {
      if (!value(v)) return fail("--bot-upgrades needs a policy: none or cheapest");
      o.botUpgrades = ParseUpgradePolicy(v);
      if (!o.botUpgrades) return fail("--bot-upgrades: '" + v + "' is not none or cheapest");
    } else if (a == "--seconds") {
      double s = 0;
      if (!value(v)) return fail("--seconds needs a number of seconds");
      if (!ParseNumber(v, s) || !(s >= 0))
        return fail("--seconds: '" + v + "' is not a number of seconds >= 0");
      o.seconds = s;
    } else if (a == "--frames") {
      long n = 0;
      if (!value(v)) return fail("--frames needs a frame count");
      if (!ParseNumber(v, n) || n < 0)
        return fail("--frames: '" + v + "' is not a frame count >= 0");
      o.frames = n;
    } else if (a == "--seed") {
      unsigned n = 0;
      if (!value(v)) return fail("--seed needs a number");
      if (!ParseNumber(v, n)) return fail("--seed: '" + v + "' is not a whole number >= 0");
      o.seed = n;
    } else if (a == "--scene") {
      int n = 0;
      if (!value(v)) return fail("--scene needs a build index");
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
      o.checkContent = true;
      // The folder is optional: take the next word unless it is another option.
      if (i + 1 < args.size() && args[i + 1].rfind("--", 0) != 0) o.contentDir = args[++i];
    } else if (a == "--describe") {
      if (!value(v)) return fail("--describe needs a type name");
      o.describe = v;
    } else if (a == "--dump-state") {
      if (!value(v)) return fail("--dump-state needs a file");
      o.dumpState = v;
    } else if (a == "--fixture") {
      if (!value(v)) return fail("--fixture needs a scene name");
      o.fixture = v;
    } else {
      return fail("unknown option '" + a + "' (see --help)");
    }
  }
  if (o.seconds && o.frames) return fail("--seconds and --frames exclude each other");
  if (o.botUpgrades && !o.autoplay) return fail("--bot-upgrades needs --autoplay");
  if (o.screenshot && o.headless)
    return fail("--screenshot draws in a window; it excludes --headless");
  return result;
}

}  // namespace app
