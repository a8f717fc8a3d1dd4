#!/usr/bin/env bash
# Runs the fuzz targets of a -DSINKHOLE_FUZZ=ON build for a given time on several cores, starting
# from a seed corpus (every component and data-asset type, the shipped content, the test fixtures
# and the inputs that once crashed) and a dictionary of field names. The corpus grows in
# BUILD/fuzz/; crashes, hangs and leaks land in BUILD/fuzz/findings/. Prints one summary line per
# target: executions, crashes, peak memory.
#
#   scripts/run-fuzz.sh BUILD SECONDS JOBS
set -euo pipefail
build=$(cd "$1" && pwd) seconds=$2 jobs=$3
root=$(cd "$(dirname "$0")/.." && pwd)
work=$build/fuzz
mkdir -p "$work/seeds" "$work/findings" "$work/corpus/content" "$work/corpus/input"
"$build/fuzz_seeds" "$work/seeds"

# The content target gets three quarters of the time: its inputs are larger and slower.
content_seconds=$(( seconds * 3 / 4 ))
input_seconds=$(( seconds - content_seconds ))

run() {  # target seconds corpus dict seeds...
  local target=$1 time=$2 corpus=$3 dict=$4
  shift 4
  local log=$work/$target.log samples=$work/$target.rss
  # Fork mode keeps its workers' statistics to itself, so their memory is sampled here.
  (while sleep 2; do ps -o rss= -C "$target" | sort -n | tail -1; done) >"$samples" &
  local sampler=$!
  # -max_len (64 KB) reaches well past the nesting limit (512 levels) and holds most files whole;
  # -rss_limit_mb turns a runaway allocation into a finding instead of a stalled machine.
  "$build/$target" "$corpus" "$@" -dict="$dict" -fork="$jobs" -max_total_time="$time" \
    -max_len=65536 -timeout=10 -rss_limit_mb=2048 -artifact_prefix="$work/findings/$target-" \
    -print_final_stats=1 >"$log" 2>&1 || true
  kill "$sampler" 2>/dev/null || true
  local execs crashes peak
  execs=$(grep -oE '^#[0-9]+' "$log" | tr -d '#' | sort -n | tail -1 || true)
  crashes=$(ls "$work/findings" | grep -c "^$target-" || true)
  local top
  top=$(sort -n "$samples" | tail -1 || true)
  peak=$(( ${top:-0} / 1024 ))
  echo "$target: ${execs:-0} executions, ${crashes} findings, peak RSS of a worker ${peak} MB" \
    "(log $log)"
}

(cd "$root" && run content_fuzz "$content_seconds" "$work/corpus/content" \
  "$work/seeds/content.dict" "$work/seeds/content" content tests/fixtures/content \
  tests/fixtures/fuzz)
(cd "$root" && run input_script_fuzz "$input_seconds" "$work/corpus/input" \
  "$work/seeds/input.dict" "$work/seeds/input")
