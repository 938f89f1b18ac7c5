#!/usr/bin/env bash
# The window's frame-time benchmark under a virtual display with Mesa's software renderer:
#   bench/render_bench.sh [BUILD_DIR] [benchmark options]
# Build BUILD_DIR (default build/) as Release first for numbers worth quoting;
# RENDER_BENCH_WINDOW=1920x1080 measures another window size (1280x720 by default).
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-$here/build}"
shift || true
export LIBGL_ALWAYS_SOFTWARE=1 SDL_AUDIODRIVER=dummy
exec xvfb-run -a -s "-screen 0 1920x1080x24" "$build/render_bench" "$@"
