#!/usr/bin/env bash
# Runs the back-end's test suite (ctest -L backend) of a built folder against PostgreSQL: starts a
# throw-away cluster (scripts/postgres.sh), points the tests at it, and stops it again.
#   scripts/test-postgres.sh [BUILD_DIR]   (build first: scripts/build.sh or scripts/test.sh)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
dir="${1:-${CATWALK_BUILD_DIR:-$root/build}}"
[ -f "$dir/CTestTestfile.cmake" ] || { echo "test-postgres.sh: no build in $dir (scripts/build.sh $dir)" >&2; exit 1; }
jobs="${CATWALK_JOBS:-$(nproc)}"
cluster="$(mktemp -d /tmp/catwalk-postgres.XXXXXX)"
trap '"$root/scripts/postgres.sh" stop "$cluster"' EXIT
# Test data needs no syncs to disk.
url="$(CATWALK_PG_FSYNC=off "$root/scripts/postgres.sh" start "$cluster")"
echo "== the back-end's tests on PostgreSQL (a throw-away cluster on ${url##*@}) =="
cd "$dir"
CATWALK_TEST_POSTGRES="$url" ctest --output-on-failure -j "$jobs" -L backend
