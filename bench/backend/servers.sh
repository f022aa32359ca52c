#!/usr/bin/env bash
# Requests per second and p99 latency of the game's mix of calls (mix.lua) over HTTP on loopback,
# with each catwalk-backend limited to 2 serving threads, in one run:
#   - one server on SQLite;
#   - one server on PostgreSQL;
#   - four servers on one PostgreSQL database (goal: at least 3 times one server's requests/s,
#     p99 at most 10 ms at 64 connections).
# 64 connections in all: one wrk at 64 for one server, one wrk at 16 per server for four (their
# requests/s add up; the p99 printed is the highest of the four, a bound on the p99 of all).
# PostgreSQL is a throw-away cluster (scripts/postgres.sh) with its durable settings.
# Usage: bench/backend/servers.sh [BUILD_DIR]
#   CATWALK_LOAD_SECONDS: seconds per wrk run (default 10); CATWALK_LOAD_RUNS: runs of each (default 3);
#   CATWALK_LOAD_PLAYERS: players seeded (default 1000); CATWALK_LOAD_THREADS: serving threads of
#   each server (default 2)
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="${1:-$root/build}"
seconds="${CATWALK_LOAD_SECONDS:-10}"
runs="${CATWALK_LOAD_RUNS:-3}"
players="${CATWALK_LOAD_PLAYERS:-1000}"
threads="${CATWALK_LOAD_THREADS:-2}"
tool="$build/bench/backend/bench_backend_load"
server="$build/app/catwalk-backend"
for f in "$tool" "$server"; do
  [ -x "$f" ] || { echo "missing $f: build first (scripts/build.sh)"; exit 1; }
done
command -v wrk >/dev/null || { echo "wrk is missing: scripts/deps.sh installs it"; exit 1; }
command -v psql >/dev/null || { echo "psql is missing: scripts/deps.sh installs PostgreSQL"; exit 1; }

tmp="$(mktemp -d)"
# Apart from tmp: the cluster's owner may be another user (scripts/postgres.sh).
cluster="$(mktemp -d /tmp/catwalk-postgres.XXXXXX)"
pids=()
ports=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  for p in "${pids[@]}"; do wait "$p" 2>/dev/null || true; done
  [ -d "$cluster" ] && "$root/scripts/postgres.sh" stop "$cluster"
  rm -rf "$tmp"
}
trap cleanup EXIT

# start_servers N DB: N servers with $threads threads each on DB; sets pids and ports.
start_servers() {
  local n="$1" db="$2"
  pids=()
  ports=()
  for i in $(seq 1 "$n"); do
    "$server" --port 0 --threads "$threads" --db "$db" --content "$root/content/backend" >"$tmp/out$i" 2>"$tmp/err$i" &
    pids+=($!)
  done
  for i in $(seq 1 "$n"); do
    local port=""
    for _ in $(seq 1 400); do
      port="$(sed -n 's|.*listening on http://127.0.0.1:\([0-9]*\).*|\1|p' "$tmp/out$i")"
      [ -n "$port" ] && break
      sleep 0.05
    done
    [ -n "$port" ] || { echo "catwalk-backend did not start:"; cat "$tmp/err$i"; exit 1; }
    ports+=("$port")
  done
}
stop_servers() {
  for p in "${pids[@]}"; do kill "$p"; done
  for p in "${pids[@]}"; do wait "$p" 2>/dev/null || true; done
  pids=()
}

# one_run CONNECTIONS_PER_SERVER TICKETS: one wrk per server at once; prints "rps p99_ms non200".
one_run() {
  local per="$1" tickets="$2" i=0 threads=$(( $1 < 8 ? $1 : 8 ))
  local wrks=()
  for port in "${ports[@]}"; do
    i=$((i + 1))
    wrk -t "$threads" -c "$per" -d "${seconds}s" --latency -s "$root/bench/backend/mix.lua" \
        "http://127.0.0.1:$port" -- "$tickets" >"$tmp/wrk$i.txt" &
    wrks+=($!)
  done
  for w in "${wrks[@]}"; do wait "$w"; done
  local rps=0 p99=0 bad=0
  for j in $(seq 1 "$i"); do
    local r p b
    r="$(awk '/Requests\/sec/ {print $2}' "$tmp/wrk$j.txt")"
    # wrk prints 99% as 1.23ms, 456.00us or 1.02s: in milliseconds.
    p="$(awk '$1 == "99%" {v = $2; if (v ~ /us$/) {sub(/us$/, "", v); v /= 1000} else if (v ~ /ms$/) {sub(/ms$/, "", v)} else if (v ~ /s$/) {sub(/s$/, "", v); v *= 1000}; print v}' "$tmp/wrk$j.txt")"
    b="$(awk '/Non-2xx/ {print $5}' "$tmp/wrk$j.txt")"
    rps="$(awk -v a="$rps" -v b="$r" 'BEGIN {printf "%.0f", a + b}')"
    p99="$(awk -v a="$p99" -v b="$p" 'BEGIN {print (b > a ? b : a)}')"
    bad=$((bad + ${b:-0}))
  done
  echo "$rps $p99 $bad"
}

# measure LABEL CONNECTIONS_PER_SERVER TICKETS: warm-up, then the runs; prints the median run
# (by requests/s) and every run, and leaves the median requests/s in $median_rps.
median_rps=0
measure() {
  wrk -t 4 -c "$2" -d 3s -s "$root/bench/backend/mix.lua" "http://127.0.0.1:${ports[0]}" -- "$3" >/dev/null
  local all=""
  for _ in $(seq 1 "$runs"); do all="$all$(one_run "$2" "$3") $(cut -d' ' -f1 /proc/loadavg)"$'\n'; done
  local median
  median="$(printf '%s' "$all" | sort -n | sed -n "$(( (runs + 1) / 2 ))p")"
  median_rps="$(echo "$median" | cut -d' ' -f1)"
  printf '%-44s %8s requests/s   p99 %7s ms   non-200 %s   (runs: %s)\n' "$1:" "$median_rps" \
    "$(echo "$median" | cut -d' ' -f2)" "$(echo "$median" | cut -d' ' -f3)" \
    "$(printf '%s' "$all" | awk '{printf "%s%s/%sms at load %s", (NR > 1 ? ", " : ""), $1, $2, $4}')"
}

echo "== catwalk-backend: one and four servers, $threads threads each, 64 connections ($(nproc) processors, ${seconds} s per run, $players players, load average $(cut -d' ' -f1-3 /proc/loadavg)) =="

"$tool" seed --db "$tmp/one.db" --players "$players" --tickets "$tmp/sqlite.tickets" >/dev/null
start_servers 1 "$tmp/one.db"
measure "one server, SQLite" 64 "$tmp/sqlite.tickets"
stop_servers

url="$("$root/scripts/postgres.sh" start "$cluster")"
psql -q "$url" -c "CREATE DATABASE bench_one" -c "CREATE DATABASE bench_four"
base="${url%/*}"
"$tool" seed --db "$base/bench_one" --players "$players" --tickets "$tmp/one.tickets" >/dev/null
start_servers 1 "$base/bench_one"
measure "one server, PostgreSQL" 64 "$tmp/one.tickets"
one="$median_rps"
stop_servers

"$tool" seed --db "$base/bench_four" --players "$players" --tickets "$tmp/four.tickets" >/dev/null
start_servers 4 "$base/bench_four"
measure "four servers, one PostgreSQL" 16 "$tmp/four.tickets"
stop_servers
awk -v four="$median_rps" -v one="$one" 'BEGIN {printf "four servers / one server on PostgreSQL: %.2f (goal: at least 3)\n", (one > 0 ? four / one : 0)}'
