#!/usr/bin/env bash
# Sets up (packages, build) and starts the game. Extra arguments go to stick-legion.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$here/tools/setup.sh" "$here/build" RelWithDebInfo
exec "$here/build/stick-legion" "$@"
