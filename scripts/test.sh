#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/deps.sh"
dir="${CATWALK_BUILD_DIR:-$root/build}"
"$root/scripts/build.sh" "$dir" "$@"
jobs="${CATWALK_JOBS:-$(nproc)}"
cd "$dir"
ctest --output-on-failure -j "$jobs"
