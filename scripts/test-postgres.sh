#!/usr/bin/env bash
# Runs the back-end's test suite (ctest -L backend) against PostgreSQL: installs what is missing,
# builds (or brings up to date) the build folder, starts a throw-away cluster on a free loopback
# port as an unprivileged user (scripts/postgres.sh), points the tests at it, and stops it again.
#   scripts/test-postgres.sh [BUILD_DIR] [extra cmake args...]   (default build/, as scripts/test.sh)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
dir="${CATWALK_BUILD_DIR:-$root/build}"
if [ $# -gt 0 ] && [ "${1#-}" = "$1" ]; then
  dir="$1"
  shift
fi
"$root/scripts/deps.sh"
"$root/scripts/build.sh" "$dir" "$@"
jobs="${CATWALK_JOBS:-$(nproc)}"
cluster="$(mktemp -d /tmp/catwalk-postgres.XXXXXX)"
trap '"$root/scripts/postgres.sh" stop "$cluster"' EXIT
# Test data needs no syncs to disk.
url="$(CATWALK_PG_FSYNC=off "$root/scripts/postgres.sh" start "$cluster")"
echo "== the back-end's tests on PostgreSQL (a throw-away cluster on ${url##*@}) =="
cd "$dir"
CATWALK_TEST_POSTGRES="$url" ctest --output-on-failure -j "$jobs" -L backend
