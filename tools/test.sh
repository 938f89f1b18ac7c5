#!/usr/bin/env bash
# Sets up (packages, build) and runs every test.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$here/tools/setup.sh" "$here/build" RelWithDebInfo
"$here/tools/format.sh" --check
jobs="$(nproc)"
(( jobs > 4 )) && jobs=4
ctest --test-dir "$here/build" --output-on-failure -j "$jobs"
# The same tests under AddressSanitizer and UndefinedBehaviorSanitizer, with the fuzz targets' bounded
# runs (tools/sanitize.sh, build-asan/); STICK_LEGION_SANITIZE=0 leaves this half out.
if [[ "${STICK_LEGION_SANITIZE:-1}" != 0 ]]; then
  "$here/tools/sanitize.sh" "$here/build-asan"
fi
