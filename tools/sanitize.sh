#!/usr/bin/env bash
# The second half of tools/test.sh: every test again under AddressSanitizer (leaks included) and
# UndefinedBehaviorSanitizer, in a clang build that also builds the libFuzzer targets and runs each
# for a bounded time from its seed corpus (tests/fuzz/corpus/). Any sanitizer report fails the run.
#   tools/sanitize.sh [BUILD_DIR]            (default build-asan/)
#   STICK_LEGION_FUZZ_SECONDS=N              seconds per fuzz target (default 25)
#
# UBSan's function-type check (-fsanitize=function) is left out: clang 14 cannot place its data
# beside coroutine code that carries the fuzzers' coverage counters.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build_dir="${1:-$here/build-asan}"
jobs="$(nproc)"
(( jobs > 4 )) && jobs=4

flags="-O1 -fsanitize=address,undefined -fno-sanitize=function -fno-sanitize-recover=undefined"
flags+=" -fno-omit-frame-pointer -fsanitize=fuzzer-no-link"
CC=clang CXX=clang++ cmake -S "$here" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  -DSTICK_LEGION_BENCH=OFF -DSTICK_LEGION_FUZZ=ON \
  -DSTICK_LEGION_FUZZ_SECONDS="${STICK_LEGION_FUZZ_SECONDS:-25}" \
  -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined"
cmake --build "$build_dir" -j "$jobs"

asan="abort_on_error=1:detect_stack_use_after_return=1:check_initialization_order=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
# Runs in a window load the system's OpenGL driver and D-Bus, which leak at exit (SDL unloads the
# driver, so LeakSanitizer cannot even name it): the window tests, and every test whose suite is
# named ...OnDisplay (those open a window in a child process), run with the leak check off.
# The window tests are named by their suites ("Suite." prefixes): a parameterised test's ctest name
# ends in its parameter's name, not in the index gtest lists.
window_tests="$("$build_dir/window_tests" --gtest_list_tests 2>/dev/null |
  awk '/^[^ ].*\.$/ { print $1 }' | paste -sd'|' || true)"
window="^(window_tests_NOT_BUILT|[A-Za-z0-9_]*OnDisplay\.${window_tests:+|$window_tests}).*\$"
status=0
ASAN_OPTIONS="detect_leaks=1:$asan" ctest --test-dir "$build_dir" --output-on-failure -j "$jobs" -E "$window" || status=$?
ASAN_OPTIONS="detect_leaks=0:$asan" ctest --test-dir "$build_dir" --output-on-failure -j "$jobs" -R "$window" || status=$?
exit "$status"
