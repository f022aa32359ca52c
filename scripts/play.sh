#!/usr/bin/env bash
# Installs what is missing, builds the game and plays it: a window when a display exists,
# otherwise a headless autoplay run. Extra arguments go to the game (see catwalk --help).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/deps.sh"
dir="${CATWALK_BUILD_DIR:-$root/build}"
"$root/scripts/build.sh" "$dir" -DCATWALK_TESTS=OFF -DCATWALK_BENCH=OFF >/dev/null
exec "$dir/app/catwalk" --content "$root/content" "$@"
