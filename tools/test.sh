#!/usr/bin/env bash
# Sets up (packages, build) and runs every test.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$here/tools/setup.sh" "$here/build" RelWithDebInfo
jobs="$(nproc)"
(( jobs > 4 )) && jobs=4
ctest --test-dir "$here/build" --output-on-failure -j "$jobs"
