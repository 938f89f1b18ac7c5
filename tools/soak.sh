#!/usr/bin/env bash
# The long reliability runs; the test suite runs short ones of the same tests. Each run draws a
# new seed (printed, with the command that repeats it) and runs, from the reliability tests:
#   KilledWhileSaving  prefs set killed at random moments          STICK_LEGION_KILLS (2000)
#   KilledAtBattleEnd  play killed around a battle's credit        STICK_LEGION_BATTLE_KILLS (300)
#   SoakBattles        battles with random armies, stages, seeds   STICK_LEGION_SOAK_BATTLES (5000)
#   SoakWalk           random walks through the game's screens     STICK_LEGION_WALK_STEPS (100000)
#   tools/soak.sh [--build DIR] [--runs N] [--jobs N] [--only TEST]   (TEST: one of the four above)
#   tools/soak.sh --fuzz SECONDS [--build DIR]      each fuzz target for that long (a build of
#                                                   tools/sanitize.sh, default build-asan/)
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
fuzz=""
while (($#)); do
  case "$1" in
    --build) build="$2"; shift 2 ;;
    --fuzz) fuzz="$2"; shift 2 ;;
    --runs) runs="$2"; shift 2 ;;
    --jobs) jobs="$2"; shift 2 ;;
    --only) only="$2"; shift 2 ;;
    *) echo "usage: tools/soak.sh [--build DIR] [--runs N] [--jobs N] [--only TEST]" >&2; exit 2 ;;
  esac
done
runs="${runs:-$jobs}"

if [[ -n "$fuzz" ]]; then
  [[ "$build" == "$here/build" ]] && build="$here/build-asan"
  found="$(mktemp -d "${TMPDIR:-/tmp}/stick-legion-fuzz.XXXXXX")"
  status=0
  for target in cipher args script; do
    mkdir -p "$found/$target"
    echo "fuzz_$target for $fuzz s (new inputs and crashes in $found/$target)"
    "$build/fuzz_$target" -max_total_time="$fuzz" -timeout=20 -print_final_stats=1 -artifact_prefix="$found/$target/" \
      "$found/$target" "$here/tests/fuzz/corpus/$target" 2>"$found/$target.log" || status=1
    grep -E 'stat::number_of_executed_units|SUMMARY' "$found/$target.log" || true
  done
  exit "$status"
fi
binary="$build/reliability_tests"
[[ -x "$binary" ]] || { echo "no $binary: build first (tools/test.sh or cmake --build $build)" >&2; exit 2; }

case "$only" in
  "") filter="KilledWhileSaving.*:KilledAtBattleEnd.*:SoakBattles.Every*:SoakWalk.*" ;;
  KilledWhileSaving|KilledAtBattleEnd|SoakWalk) filter="$only.*" ;;
  SoakBattles) filter="SoakBattles.Every*" ;;
  *) echo "--only takes KilledWhileSaving, KilledAtBattleEnd, SoakBattles or SoakWalk" >&2; exit 2 ;;
esac

export STICK_LEGION_KILLS="${STICK_LEGION_KILLS:-2000}" STICK_LEGION_KILL_SECONDS="${STICK_LEGION_KILL_SECONDS:-7200}"
export STICK_LEGION_BATTLE_KILLS="${STICK_LEGION_BATTLE_KILLS:-300}" STICK_LEGION_BATTLE_KILL_SECONDS="${STICK_LEGION_BATTLE_KILL_SECONDS:-7200}"
export STICK_LEGION_SOAK_BATTLES="${STICK_LEGION_SOAK_BATTLES:-5000}" STICK_LEGION_SOAK_SECONDS="${STICK_LEGION_SOAK_SECONDS:-7200}"
export STICK_LEGION_WALK_STEPS="${STICK_LEGION_WALK_STEPS:-100000}" STICK_LEGION_WALK_SECONDS="${STICK_LEGION_WALK_SECONDS:-7200}"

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
cat "$logs"/*.log | awk '/^[0-9]+ kills,/ { k += $1 } /^[0-9]+ kills at a battle/ { e += $1 } /^[0-9]+ battles/ { b += $1 }
  /^[0-9]+ driver steps/ { s += $1 }
  END { printf "in all: %d kills while saving and %d at a battle'"'"'s end survived, %d battles, %d driver steps\n", k, e, b, s }'
if grep -q FAILED "$logs/summary"; then
  exit 1
fi
rm -rf "$logs"
