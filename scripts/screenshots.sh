#!/usr/bin/env bash
# Remakes the README's screenshots (docs/screenshots/*.png) with the program's own --screenshot,
# under a virtual X server and Mesa's software renderer. Re-run it whenever the look changes.
#
#   scripts/screenshots.sh [BUILD_DIR]     (default: build; build it first, e.g. with make build)
#   SHOTS=hud HUD_TAG=before scripts/screenshots.sh OLD_BUILD_DIR
#       only the HUD set (hud-LEVEL-MOMENT-TAG.png), e.g. from an older build for a comparison
#
# Each picture is a fresh game on the first level, the garden at build index 2 (its own empty data
# directory, seed 1), played for a fixed number of frames by scripted input and/or the bot, so a
# re-run shows the same moment.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
bin="$build/sinkhole"
[ -x "$bin" ] || { echo "screenshots: no $bin (build it first)" >&2; exit 1; }
out=docs/screenshots
mkdir -p "$out"
work=$(mktemp -d /tmp/sinkhole-screenshots-XXXXXX)
trap 'rm -rf "$work"' EXIT

# shoot NAME FRAMES INPUT [OPTION...]: INPUT is the input script's lines ("" for none).
# SHOT_SCENE=N before it starts at build index N instead of the first level (the garden, 2).
shoot() {
  local name=$1 frames=$2 input=$3
  shift 3
  local data="$work/$name"
  mkdir -p "$data"
  local args=(--screenshot "$out/$name.png" --frames "$frames" --scene "${SHOT_SCENE:-2}" --seed 1
    --data-dir "$data" "$@")
  if [ -n "$input" ]; then
    printf '%s\n' "$input" >"$data/input.jsonl"
    args+=(--input "$data/input.jsonl")
  fi
  if ! xvfb-run -a -s "-screen 0 1280x1024x24" "$bin" "${args[@]}" >"$data/log.txt" 2>&1; then
    cat "$data/log.txt" >&2
    echo "screenshots: $name failed" >&2
    exit 1
  fi
  echo "screenshots: $out/$name.png"
}

# The HUD at five moments of every level, three levels side by side: the start screen, mid phase
# one, a size-up (the debug size step, 0.35 s before), the last seconds of the countdown and
# phase two with the fire buttons.
hud_level() {
  local SHOT_SCENE=$1 level=$2 countdown=$3 tag=${HUD_TAG:-after}
  shoot "hud-$level-start-$tag" 60 ""
  shoot "hud-$level-phase-one-$tag" 720 "" --autoplay
  shoot "hud-$level-size-up-$tag" 501 '{"t": 8.0, "mouse": "secondary"}' --autoplay
  # Started and left alone, so the countdown really runs down (the bot would clear the level first).
  shoot "hud-$level-last-seconds-$tag" $(((countdown - 2) * 60)) '{"t": 0.3, "tap": "StartButton"}'
  shoot "hud-$level-phase-two-$tag" 1500 '{"t": 20.0, "key": "Q"}' --autoplay
}
if [ "${SHOTS:-all}" != all ]; then
  pids=()
  # Build indices as content/build.json lists the levels, with each level's countdown.
  hud_level 2 garden 50 &
  pids+=($!)
  hud_level 3 kitchen 55 &
  pids+=($!)
  hud_level 1 picnic 60 &
  pids+=($!)
  for pid in "${pids[@]}"; do wait "$pid"; done
  exit 0
fi

# The level as it opens: the countdown, the progress bar and the start button.
shoot start 60 ""
# Phase one: the bot has steered the hole for 15 seconds.
shoot phase-one 900 "" --autoplay
# Phase two: the bot collects for 20 seconds, Q ends phase one, and it fires at the food.
shoot phase-two 1560 '{"t": 20.0, "key": "Q"}' --autoplay
# The end screen of a won level (K wins at once).
shoot end 240 '{"t": 0.3, "tap": "StartButton"}
{"t": 1.0, "key": "K"}'
# The same win turned to its other rewards: the coins and the weapon gauge filled halfway.
shoot other-rewards 270 '{"t": 0.3, "tap": "StartButton"}
{"t": 1.0, "key": "K"}
{"t": 2.5, "tap": "Other Rewards Button"}'
# NEXT LEVEL pressed: the reward coins have sprung out and are about to fly to the counter.
shoot coin-burst 268 '{"t": 0.3, "tap": "StartButton"}
{"t": 1.0, "key": "K"}
{"t": 2.5, "tap": "Other Rewards Button"}
{"t": 4.0, "tap": "Next Level Button"}'
# The end screen of a lost level (L loses at once): the food consumed and the coins for trying.
shoot loss 200 '{"t": 0.3, "tap": "StartButton"}
{"t": 1.0, "key": "L"}'

# Every level mid phase one (the bot has steered for 12 seconds) and in phase two (Q ends phase
# one at 16 s; the bot fires for about 2 s), to judge each ground, its props and its insects.
for level in 2:garden 3:kitchen 1:picnic; do
  SHOT_SCENE=${level%%:*} shoot "${level#*:}-phase-one" 720 "" --autoplay
  SHOT_SCENE=${level%%:*} shoot "${level#*:}-phase-two" 1260 '{"t": 16.0, "key": "Q"}' --autoplay
done
