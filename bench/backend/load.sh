#!/usr/bin/env bash
# Load figures for catwalk-backend, measured from other processes on loopback (wrk and
# bench_backend_load), in one run:
#   - the game's mix of calls at 1,000 and 100,000 players with 16 and 64 connections
#     (targets: at least 20,000 requests/s, p99 at most 5 ms, 100,000 within 20 % of 1,000);
#   - GetLeaderboardAroundPlayer alone at both sizes;
#   - a login on a fresh connection while 1,000 connections trickle a request (goal: p99 <= 50 ms);
#   - a 300 MB chunked body on a fresh server: its answer and the server's memory (target: < 100 MB).
# Usage: bench/backend/load.sh [BUILD_DIR]
#   CATWALK_LOAD_SECONDS: seconds per wrk run (default 10); CATWALK_LOAD_RUNS: runs of each (default 3)
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="${1:-$root/build}"
seconds="${CATWALK_LOAD_SECONDS:-10}"
tool="$build/bench/backend/bench_backend_load"
server="$build/app/catwalk-backend"
for f in "$tool" "$server"; do
  [ -x "$f" ] || { echo "missing $f: build first (scripts/build.sh)"; exit 1; }
done
command -v wrk >/dev/null || { echo "wrk is missing: scripts/deps.sh installs it"; exit 1; }

tmp="$(mktemp -d)"
pid=""
cleanup() {
  [ -n "$pid" ] && kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null || true
  rm -rf "$tmp"
}
trap cleanup EXIT

# start_server DB: starts catwalk-backend on a free port; sets pid and port.
start_server() {
  "$server" --port 0 --db "$1" --content "$root/content/backend" >"$tmp/out" 2>"$tmp/err" &
  pid=$!
  for _ in $(seq 1 200); do
    port="$(sed -n 's|.*listening on http://127.0.0.1:\([0-9]*\).*|\1|p' "$tmp/out")"
    [ -n "$port" ] && return 0
    sleep 0.05
  done
  echo "catwalk-backend did not start:"; cat "$tmp/err"; exit 1
}
stop_server() { kill "$pid"; wait "$pid" 2>/dev/null || true; pid=""; }

memory() { awk -v f="$2" '$1 == f":" {print $2}' "/proc/$1/status"; }

# run_wrk LABEL CONNECTIONS TICKETS [board]: CATWALK_LOAD_RUNS runs (default 3); prints each and the
# median run (by requests/s), since the machine may be shared.
run_wrk() {
  local threads=$(( $2 < 8 ? $2 : 8 )) runs="${CATWALK_LOAD_RUNS:-3}" all=""
  for _ in $(seq 1 "$runs"); do
    wrk -t "$threads" -c "$2" -d "${seconds}s" --latency -s "$root/bench/backend/mix.lua" \
        "http://127.0.0.1:$port" -- "$3" ${4:-} >"$tmp/wrk.txt"
    local rps p99 bad
    rps="$(awk '/Requests\/sec/ {print $2}' "$tmp/wrk.txt")"
    p99="$(awk '$1 == "99%" {print $2}' "$tmp/wrk.txt")"
    bad="$(awk '/Non-2xx/ {print $5}' "$tmp/wrk.txt")"
    all="$all$rps $p99 ${bad:-0} $(cut -d' ' -f1 /proc/loadavg)"$'\n'
  done
  local median
  median="$(printf '%s' "$all" | sort -n | sed -n "$(( (runs + 1) / 2 ))p")"
  printf '%-46s %10s requests/s   p99 %8s   non-200 %s   (runs: %s)\n' "$1, $2 connections:" \
    "$(echo "$median" | cut -d' ' -f1)" "$(echo "$median" | cut -d' ' -f2)" "$(echo "$median" | cut -d' ' -f3)" \
    "$(printf '%s' "$all" | awk '{printf "%s%s/%s at load %s", (NR > 1 ? ", " : ""), $1, $2, $4}')"
}

echo "== catwalk-backend under load ($(nproc) processors, ${seconds} s per run, load average $(cut -d' ' -f1-3 /proc/loadavg)) =="
for players in 1000 100000; do
  "$tool" seed --db "$tmp/$players.db" --players "$players" --tickets "$tmp/$players.tickets" >/dev/null
  start_server "$tmp/$players.db"
  # Warm up (sessions and page caches, as on a server that has been running), not counted.
  wrk -t 8 -c 64 -d 4s -s "$root/bench/backend/mix.lua" "http://127.0.0.1:$port" -- "$tmp/$players.tickets" >/dev/null
  for connections in 16 64; do run_wrk "mix, $players players" "$connections" "$tmp/$players.tickets"; done
  run_wrk "leaderboard only, $players players" 64 "$tmp/$players.tickets" board
  if [ "$players" = 100000 ]; then "$tool" slow --port "$port"; fi
  stop_server
done

start_server "$tmp/1000.db"
before="$(memory "$pid" VmRSS)"
"$tool" chunked --port "$port" --megabytes 300
echo "server memory: resident before ${before} kB, peak $(memory "$pid" VmHWM) kB, anonymous now $(memory "$pid" RssAnon) kB (target: under 102400 kB)"
stop_server
