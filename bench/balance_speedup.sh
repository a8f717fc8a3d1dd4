#!/usr/bin/env bash
# The balance report's wall time for every level x 5 seeds x 5 upgrade policies (75 runs for the
# three shipped levels) on all cores, on one core, and the speed-up between them: medians of a few
# runs each. Measure a Release build; the machine should be otherwise quiet.
#
#   bench/balance_speedup.sh [BUILD_DIR] [RUNS_ALL] [RUNS_ONE]
#       BUILD_DIR  a Release build (default build-rel)
#       RUNS_ALL   runs on all cores (default 5), RUNS_ONE runs on one core (default 3)
#   JOBS=N bench/balance_speedup.sh ...   "all cores" means N (default: nproc)
#
# Each report must come out the same as the first (balance.csv is byte-for-byte the same on any
# --jobs); the script stops if one does not.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-rel}
runsAll=${2:-5}
runsOne=${3:-3}
jobs=${JOBS:-$(nproc)}
bin="$build/sinkhole"
[ -x "$bin" ] || { echo "balance_speedup: no $bin (build it first)" >&2; exit 1; }
if ! grep -q 'CMAKE_BUILD_TYPE:STRING=Release' "$build/CMakeCache.txt" 2>/dev/null; then
  echo "balance_speedup: $build is not a Release build; its times say little" >&2
fi
work=$(mktemp -d /tmp/sinkhole-balance-bench-XXXXXX)
trap 'rm -rf "$work"' EXIT

# run JOBS INDEX: one report; prints its wall time in seconds.
run() {
  local out="$work/$1-$2"
  local start end
  start=$(date +%s.%N)
  "$bin" --balance --seeds 5 --jobs "$1" --out "$out" >"$out.log" 2>&1 || {
    cat "$out.log" >&2
    echo "balance_speedup: the report on $1 jobs failed" >&2
    exit 1
  }
  end=$(date +%s.%N)
  if [ -f "$work/reference.csv" ]; then
    cmp -s "$work/reference.csv" "$out/balance.csv" || {
      echo "balance_speedup: the report on $1 jobs differs from the first one" >&2
      exit 1
    }
  else
    cp "$out/balance.csv" "$work/reference.csv"
  fi
  awk -v a="$start" -v b="$end" 'BEGIN {printf "%.2f\n", b - a}'
}

median() { sort -g | awk '{a[NR] = $1} END {print (NR % 2) ? a[(NR + 1) / 2] : (a[NR / 2] + a[NR / 2 + 1]) / 2}'; }

all=()
for ((i = 1; i <= runsAll; i++)); do all+=("$(run "$jobs" "$i")"); done
one=()
for ((i = 1; i <= runsOne; i++)); do one+=("$(run 1 "$i")"); done
runs=$(($(wc -l <"$work/reference.csv") - 1))
medAll=$(printf '%s\n' "${all[@]}" | median)
medOne=$(printf '%s\n' "${one[@]}" | median)
printf 'balance report, %d runs (levels x 5 seeds x 5 policies), %s\n' "$runs" "$build"
printf '  %2d jobs: median %6.1f s of %d runs (%s)\n' "$jobs" "$medAll" "$runsAll" "${all[*]}"
printf '   1 job:  median %6.1f s of %d runs (%s)\n' "$medOne" "$runsOne" "${one[*]}"
printf '  speed-up %.1f on %d cores\n' "$(awk -v a="$medOne" -v b="$medAll" 'BEGIN {print a / b}')" "$jobs"
