#!/usr/bin/env bash
# The long reliability runs; the test suite runs short ones of the same tests. Each run draws a
# new seed (printed, with the command that repeats it) and runs, from the reliability tests:
#   KilledWhileSaving  prefs set killed at random moments          STICK_LEGION_KILLS (2000)
#   SoakBattles        battles with random armies, stages, seeds   STICK_LEGION_SOAK_BATTLES (5000)
#   SoakWalk           random walks through the game's screens     STICK_LEGION_WALK_STEPS (100000)
# Tonberry battles can stall (SoakBattles.DISABLED_TonberryBattlesEndWithinTheirFrameBudget): about
# one in a thousand on the first world; a long run counts those stalls (and reports them) instead
# of stopping at the first. Tonberry battles of the later worlds, which stall far more often, are
# left out as in the suite (STICK_LEGION_SOAK_LATER_WORLDS=1 takes them in).
#
#   tools/soak.sh [--build DIR] [--runs N] [--jobs N] [--only KilledWhileSaving|SoakBattles|SoakWalk]
#
# The build defaults to build/ (tools/test.sh makes it). Exit status 1 if any run failed; its log
# is kept and named.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$here/build"
jobs="$(nproc)"
(( jobs > 4 )) && jobs=4
runs=""
only=""
while (($#)); do
  case "$1" in
    --build) build="$2"; shift 2 ;;
    --runs) runs="$2"; shift 2 ;;
    --jobs) jobs="$2"; shift 2 ;;
    --only) only="$2"; shift 2 ;;
    *) echo "usage: tools/soak.sh [--build DIR] [--runs N] [--jobs N] [--only TEST]" >&2; exit 2 ;;
  esac
done
runs="${runs:-$jobs}"
binary="$build/reliability_tests"
[[ -x "$binary" ]] || { echo "no $binary: build first (tools/test.sh or cmake --build $build)" >&2; exit 2; }

case "$only" in
  "") filter="KilledWhileSaving.*:SoakBattles.Every*:SoakWalk.*" ;;
  KilledWhileSaving|SoakBattles|SoakWalk) filter="$only.*" ;;
  *) echo "--only takes KilledWhileSaving, SoakBattles or SoakWalk" >&2; exit 2 ;;
esac

export STICK_LEGION_KILLS="${STICK_LEGION_KILLS:-2000}" STICK_LEGION_KILL_SECONDS="${STICK_LEGION_KILL_SECONDS:-7200}"
export STICK_LEGION_SOAK_BATTLES="${STICK_LEGION_SOAK_BATTLES:-5000}" STICK_LEGION_SOAK_SECONDS="${STICK_LEGION_SOAK_SECONDS:-7200}"
export STICK_LEGION_WALK_STEPS="${STICK_LEGION_WALK_STEPS:-100000}" STICK_LEGION_WALK_SECONDS="${STICK_LEGION_WALK_SECONDS:-7200}"
export STICK_LEGION_SOAK_LATER_WORLDS="${STICK_LEGION_SOAK_LATER_WORLDS:-0}"
export STICK_LEGION_SOAK_COUNT_TONBERRY_STALLS="${STICK_LEGION_SOAK_COUNT_TONBERRY_STALLS:-1}"

logs="$(mktemp -d "${TMPDIR:-/tmp}/stick-legion-soak.XXXXXX")"
echo "tools/soak.sh: $runs runs, $jobs at a time; logs in $logs"
seeds=()
for ((i = 0; i < runs; ++i)); do seeds+=("$(( (RANDOM << 15 | RANDOM) + 1 ))"); done

run_one() {
  local seed="$1"
  if STICK_LEGION_SEED="$seed" "$binary" --gtest_filter="$filter" >"$logs/$seed.log" 2>"$logs/$seed.err"; then
    echo "seed $seed: passed"
  else
    echo "seed $seed: FAILED (log $logs/$seed.log; repeat: STICK_LEGION_SEED=$seed $binary --gtest_filter='$filter')"
  fi
}
export -f run_one
export binary filter logs
start=$SECONDS
printf '%s\n' "${seeds[@]}" | xargs -P "$jobs" -I{} bash -c 'run_one {}' | tee "$logs/summary"
echo "--- $((SECONDS - start)) s; what the runs report:"
cat "$logs"/*.log | grep -E '^[0-9]+ (kills|battles|driver steps)' || true
cat "$logs"/*.log | awk '/^[0-9]+ kills/ { k += $1 } /^[0-9]+ battles/ { b += $1 } /^[0-9]+ driver steps/ { s += $1 }
  /Tonberry stalls/ { match($0, /[0-9]+ Tonberry stalls/); t += substr($0, RSTART, RLENGTH) + 0 }
  END { printf "in all: %d kills survived, %d battles (%d Tonberry stalls), %d driver steps\n", k, b, t, s }'
if grep -q FAILED "$logs/summary"; then
  exit 1
fi
rm -rf "$logs"
