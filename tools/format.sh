#!/usr/bin/env bash
# Formats every C++ file of the project with its .clang-format, or with --check lists the files
# that differ from it and fails. Hand-aligned tables sit between "// clang-format off" and "on".
#   tools/format.sh [--check]
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
mapfile -t files < <(git ls-files '*.cpp' '*.h')
if [[ "${1:-}" == --check ]]; then
  differ=()
  for file in "${files[@]}"; do
    clang-format "$file" | cmp -s - "$file" || differ+=("$file")
  done
  if ((${#differ[@]})); then
    echo "These files differ from .clang-format (tools/format.sh formats them):" >&2
    printf '  %s\n' "${differ[@]}" >&2
    exit 1
  fi
else
  clang-format -i "${files[@]}"
fi
