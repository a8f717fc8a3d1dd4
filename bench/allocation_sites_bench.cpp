// Where the frames of play allocate: plays the Nth level a fresh save plays (its tutorials done)
// headless with the autoplay bot, as simulation_bench's BM_Level does, records the call stack of
// every heap allocation made inside a game frame, and prints the places they come from, each as
// the chain of this checkout's source lines that led to it (innermost first), counted the way
// simulation_bench counts: in a frame with no pickup in the second before (steady), in a pickup's
// frame (pickup), in the second after one (after).
//
// The table goes to standard error; with ALLOCATION_SITES_OUT=FILE it goes to that file instead.
// Symbols come from addr2line, so build with debug information (RelWithDebInfo) to read lines.
// Counters: allocs (every allocation of the timed frames) and sites (distinct call chains).
//
// It counts through bench/support/allocation_counter.h, which stands in for the malloc family,
// and records a call stack at each allocation it counts. Under a sanitizer the sanitizer owns
// malloc and nothing is recorded.

#include <benchmark/benchmark.h>
#include <dlfcn.h>
#include <execinfo.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/autoplay_bot.h"
#include "app/balance_content.h"
#include "app/game_session.h"
#include "bench/support/allocation_counter.h"
#include "game_flow/level_display.h"
#include "platform/rendering/drawn_frames.h"
#include "platform/ui.h"

namespace {

constexpr int kDepth = 40;
// Enough for a first level's warm-up and many minutes of play after it; allocations beyond are
// counted, not traced.
constexpr size_t kMaxTraces = 1 << 15;

struct Trace {
  std::array<void*, kDepth> pc;
  int depth;
  long frame;
};

Trace* g_traces = nullptr;  // made before the first recorded frame, from the C library's heap
std::atomic<size_t> g_traced{0};
std::atomic<long> g_untraced{0};
long g_frame = 0;
thread_local bool t_inside = false;

}  // namespace

namespace {
// Each allocation the counter sees while a frame plays (bench/support/allocation_counter.h, which
// stands in for the malloc family); t_inside keeps the unwinder's own allocations, if any, out of
// the record.
[[gnu::noinline]] void Record() {
  if (t_inside) return;
  t_inside = true;
  const size_t at = g_traced.fetch_add(1, std::memory_order_relaxed);
  if (at < kMaxTraces) {
    Trace& t = g_traces[at];
    t.depth = backtrace(t.pc.data(), kDepth);
    t.frame = g_frame;
  } else {
    g_traced.store(kMaxTraces, std::memory_order_relaxed);
    g_untraced.fetch_add(1, std::memory_order_relaxed);
  }
  t_inside = false;
}
}  // namespace

namespace {

std::string SourceDir() {
  return std::filesystem::path(__FILE__).parent_path().parent_path().string();
}

struct TempDir {
  std::string path;
  TempDir() {
    char tmpl[] = "/tmp/sinkhole-allocsites-XXXXXX";
    path = mkdtemp(tmpl);
  }
  ~TempDir() { std::filesystem::remove_all(path); }
};

// A code address as its module and the offset addr2line reads (one byte back from a return
// address, so the call's own line is named).
struct Place {
  std::string module;
  uintptr_t offset;
  auto operator<=>(const Place&) const = default;
};

Place PlaceOf(void* pc) {
  Dl_info info{};
  if (!dladdr(pc, &info) || !info.dli_fname) return {"?", reinterpret_cast<uintptr_t>(pc)};
  return {info.dli_fname,
          reinterpret_cast<uintptr_t>(pc) - reinterpret_cast<uintptr_t>(info.dli_fbase) - 1};
}

// The source lines of each place (inlined calls first), as "path:line" relative to the checkout;
// lines outside it are left out.
std::map<Place, std::vector<std::string>> Symbolize(const std::set<Place>& places) {
  std::map<std::string, std::vector<uintptr_t>> byModule;
  for (const Place& p : places) byModule[p.module].push_back(p.offset);
  std::map<Place, std::vector<std::string>> lines;
  const std::string root = SourceDir() + "/";
  for (const auto& [module, offsets] : byModule) {
    if (module == "?") continue;
    const std::string list = std::filesystem::temp_directory_path() / "sinkhole-allocsites.txt";
    if (FILE* f = std::fopen(list.c_str(), "w")) {
      for (uintptr_t o : offsets) std::fprintf(f, "0x%lx\n", static_cast<unsigned long>(o));
      std::fclose(f);
    }
    const std::string command = "addr2line -i -a -e '" + module + "' < '" + list + "'";
    FILE* out = popen(command.c_str(), "r");
    if (!out) continue;
    char buffer[4096];
    Place current{module, 0};
    bool have = false;
    while (std::fgets(buffer, sizeof buffer, out)) {
      std::string line(buffer);
      if (!line.empty() && line.back() == '\n') line.pop_back();
      if (line.starts_with("0x")) {
        current.offset = std::strtoul(line.c_str(), nullptr, 16);
        have = true;
        continue;
      }
      if (!have || !line.starts_with(root)) continue;
      std::string where = line.substr(root.size());
      if (const size_t cut = where.find(' '); cut != std::string::npos) where.resize(cut);
      if (where.starts_with("bench/")) continue;
      lines[current].push_back(where);
    }
    pclose(out);
    std::filesystem::remove(list);
  }
  return lines;
}

struct Site {
  long steady = 0, pickup = 0, after = 0;
  long total() const { return steady + pickup + after; }
};

// Plays level `levelNumber` until phase one ends (or `maxFrames`), tracing the frames of play.
// Returns an error, or empty.
std::string Play(int levelNumber, long maxFrames, std::vector<char>& pickups, std::string& scene) {
  TempDir data;
  std::vector<app::BalanceLevel> levels;
  std::string error;
  if (!app::ReadBalanceLevels(SourceDir() + "/content", levels, error)) return error;
  if (levelNumber < 1 || levelNumber > int(levels.size())) {
    return "no level " + std::to_string(levelNumber);
  }
  const auto level = levels.begin() + (levelNumber - 1);
  scene = level->scene;
  app::WriteBalanceSave(data.path, levelNumber, *level, app::BalancePolicy{});
  app::Options options;
  options.dataDir = data.path;
  options.scene = level->buildIndex;
  app::AutoplayBot bot;
  app::SessionExtras extras;
  extras.inputSource = [&bot](platform::InputState& input) { bot.Feed(input); };
  int code = 0;
  auto session = app::GameSession::Create(options, error, code, std::move(extras));
  if (!session) return error;
  // As in the headless runner and simulation_bench.
  platform::UiSystem::Instance().SetDrawListEachFrame(false);
  platform::DrawnFrames::Set(false);
  constexpr double kFrame = 1.0 / 60.0;
  for (int i = 0; i < 600 && bot.stage() != app::AutoplayBot::Stage::Playing; ++i) {
    session->Frame(kFrame);
  }
  if (bot.stage() != app::AutoplayBot::Stage::Playing) return "the bot did not start the level";
  const game::LevelDisplay* display = game::LevelDisplay::instance.Get();
  int collected = display ? display->collectedCountSoFar() : 0;
  pickups.reserve(size_t(maxFrames));
  for (long frame = 0; frame < maxFrames && bot.stage() == app::AutoplayBot::Stage::Playing;
       ++frame) {
    g_frame = frame;
    g_counting = true;
    session->Frame(kFrame);
    g_counting = false;
    display = game::LevelDisplay::instance.Get();
    const int now = display ? display->collectedCountSoFar() : collected;
    pickups.push_back(now != collected);
    collected = now;
  }
  session.reset();
  return {};
}

void BM_AllocationSites(benchmark::State& state) {
  if (!g_traces) {
    g_traces = static_cast<Trace*>(std::calloc(kMaxTraces, sizeof(Trace)));
    // The first backtrace loads the unwinder, which allocates: done here, outside the frames.
    void* prime[4];
    backtrace(prime, 4);
    g_onCounted = Record;
  }
  for (auto _ : state) {
    g_traced = 0;
    g_untraced = 0;
    std::vector<char> pickups;
    std::string scene;
    const std::string error = Play(int(state.range(0)), 60L * 600, pickups, scene);
    if (!error.empty()) {
      state.SkipWithError(error.c_str());
      return;
    }
    // Each frame's class, as simulation_bench's SumAllocations has it.
    constexpr long kSecond = 60;
    std::vector<int> kind(pickups.size(), 0);
    long last = -1;
    for (long i = 0; i < long(pickups.size()); ++i) {
      if (pickups[size_t(i)]) {
        kind[size_t(i)] = 1;
        last = i;
      } else if (last >= 0 && i - last <= kSecond) {
        kind[size_t(i)] = 2;
      }
    }
    const size_t traced = std::min(g_traced.load(), kMaxTraces);
    std::set<Place> places;
    std::vector<std::vector<Place>> stacks(traced);
    for (size_t i = 0; i < traced; ++i) {
      const Trace& t = g_traces[i];
      // The first two entries are Record and the malloc family's own.
      for (int k = 2; k < t.depth; ++k) stacks[i].push_back(PlaceOf(t.pc[size_t(k)]));
      places.insert(stacks[i].begin(), stacks[i].end());
    }
    const auto lines = Symbolize(places);
    std::map<std::string, Site> sites;
    for (size_t i = 0; i < traced; ++i) {
      std::vector<std::string> chain;
      for (const Place& p : stacks[i]) {
        const auto found = lines.find(p);
        if (found == lines.end()) continue;
        for (const std::string& l : found->second) {
          if (chain.empty() || chain.back() != l) chain.push_back(l);
        }
        if (chain.size() >= 5) break;
      }
      std::string key;
      for (const std::string& l : chain) key += (key.empty() ? "" : " < ") + l;
      if (key.empty()) key = "(outside this checkout)";
      Site& s = sites[key];
      const long frame = g_traces[i].frame;
      const int k = frame < long(kind.size()) ? kind[size_t(frame)] : 0;
      (k == 0 ? s.steady : k == 1 ? s.pickup : s.after) += 1;
    }
    std::vector<std::pair<std::string, Site>> sorted(sites.begin(), sites.end());
    std::stable_sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) {
      return a.second.total() > b.second.total();
    });
    const char* path = std::getenv("ALLOCATION_SITES_OUT");
    FILE* out = path ? std::fopen(path, "a") : stderr;
    if (!out) out = stderr;
    std::fprintf(out, "== level %ld (%s): %zu frames, %zu allocations traced, %ld more untraced\n",
                 long(state.range(0)), scene.c_str(), pickups.size(), traced, g_untraced.load());
    std::fprintf(out, "steady pickup  after  where (innermost first)\n");
    for (const auto& [where, s] : sorted) {
      std::fprintf(out, "%6ld %6ld %6ld  %s\n", s.steady, s.pickup, s.after, where.c_str());
    }
    if (out != stderr) std::fclose(out);
    state.counters["allocs"] = double(traced) + double(g_untraced.load());
    state.counters["sites"] = double(sites.size());
    state.SetLabel(scene);
  }
}
BENCHMARK(BM_AllocationSites)->DenseRange(1, 3)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
