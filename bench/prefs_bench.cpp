// Preference store costs on a real file: a write commits to SQLite before it returns, a read is a
// lookup in the in-memory copy. Budgets: write <= 20 us median, read <= 2 us.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "bench/support/allocation_counter.h"
#include "platform/prefs.h"

namespace {

namespace fs = std::filesystem;

// A store in a fresh temporary directory that disappears with it. The keys of a real save are
// present so that lookups search a map of realistic size.
class BenchStore {
 public:
  BenchStore() {
    std::string pattern = (fs::temp_directory_path() / "prefs_bench.XXXXXX").string();
    if (mkdtemp(pattern.data()) != nullptr) dir_ = pattern;
    store_.emplace(dir_);
    for (const char* key : {"level", "money", "firstGamePlayed", "Attempt", "usingIndex",
                            "timelevel", "sizelevel", "speedlevel", "AntIsUnlocked",
                            "BeetleIsUnlocked", "SpiderIsUnlocked", "startTutorialcompleted"}) {
      store_->SetInt(key, 1);
    }
    for (const char* key : {"maxScore", "maxScoreSlider", "currentScore", "lastFillValue"}) {
      store_->SetFloat(key, 0.5f);
    }
  }
  ~BenchStore() {
    store_.reset();
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }

  platform::PreferenceStore& store() { return *store_; }

 private:
  fs::path dir_;
  std::optional<platform::PreferenceStore> store_;
};

void BM_PrefsSetInt(benchmark::State& state) {
  BenchStore bench;
  if (!bench.store().persistent()) state.SkipWithError("store fell back to memory");
  std::int32_t value = 0;
  for (auto _ : state) bench.store().SetInt("money", ++value);
}
BENCHMARK(BM_PrefsSetInt)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_PrefsSetFloat(benchmark::State& state) {
  BenchStore bench;
  float value = 0.0f;
  const long before = g_allocations.load();
  g_counting = true;
  for (auto _ : state) bench.store().SetFloat("currentScore", value += 0.001f);
  g_counting = false;
  // Heap allocations per write, SQLite's own included: a pickup writes the saved scores.
  state.counters["allocs/write"] =
      double(g_allocations.load() - before) / double(std::max<int64_t>(1, state.iterations()));
}
BENCHMARK(BM_PrefsSetFloat)->Repetitions(5)->ReportAggregatesOnly(true);

// A pickup that beats the best: the current share, the best power and the best share, one
// commit for the three.
void BM_PrefsPickupScores(benchmark::State& state) {
  BenchStore bench;
  float value = 0.0f;
  for (auto _ : state) {
    value += 0.001f;
    bench.store().SetFloats(
        {{"currentScore", value}, {"maxScore", value * 20.0f}, {"maxScoreSlider", value}});
  }
}
BENCHMARK(BM_PrefsPickupScores)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_PrefsGetInt(benchmark::State& state) {
  BenchStore bench;
  for (auto _ : state) benchmark::DoNotOptimize(bench.store().GetInt("money"));
}
BENCHMARK(BM_PrefsGetInt)->Repetitions(5)->ReportAggregatesOnly(true);

// The game's path: the static facade in front of the installed file store.
void BM_PrefsFacadeGetFloat(benchmark::State& state) {
  BenchStore bench;
  platform::PreferenceStore* previous = platform::Prefs::Use(&bench.store());
  for (auto _ : state) benchmark::DoNotOptimize(platform::Prefs::GetFloat("maxScoreSlider"));
  platform::Prefs::Use(previous);
}
BENCHMARK(BM_PrefsFacadeGetFloat)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
