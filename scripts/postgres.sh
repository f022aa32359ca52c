#!/usr/bin/env bash
# A throw-away PostgreSQL cluster for tests and benchmarks, on a free loopback port, run by an
# unprivileged user (root hands it to the "postgres" user, else to "nobody"):
#   scripts/postgres.sh start DIR    makes and starts a cluster in DIR; prints its URL (also in DIR/url)
#   scripts/postgres.sh stop DIR     stops it and deletes DIR
# Commits are as durable as the SQLite store's (write-ahead log without a sync per commit: a crash
# may lose the last commits, never consistency). CATWALK_PG_FSYNC=off (tests) skips syncs altogether.
# The URL carries a random password made for the cluster; the cluster listens on 127.0.0.1 only.
set -euo pipefail

bin="$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)"
[ -x "$bin/initdb" ] || { echo "postgres.sh: PostgreSQL is missing: scripts/deps.sh installs it" >&2; exit 1; }

command_name="${1:-}"
dir="${2:-}"
[ -n "$command_name" ] && [ -n "$dir" ] || { echo "usage: $0 start|stop DIR" >&2; exit 2; }

# Runs a PostgreSQL program as the cluster's owner.
as_owner() {
  if [ "$(id -u)" -eq 0 ]; then
    runuser -u "$(cat "$dir/owner")" -- "$@"
  else
    "$@"
  fi
}

free_port() {
  python3 - <<'EOF' 2>/dev/null || echo $(( 20000 + RANDOM % 20000 ))
import socket
s = socket.socket()
s.bind(("127.0.0.1", 0))
print(s.getsockname()[1])
s.close()
EOF
}

case "$command_name" in
start)
  mkdir -p "$dir"
  owner="$(id -un)"
  if [ "$(id -u)" -eq 0 ]; then
    owner=postgres
    id -u "$owner" >/dev/null 2>&1 || owner=nobody
  fi
  echo "$owner" >"$dir/owner"
  password="$(od -An -N16 -tx1 /dev/urandom | tr -d ' \n')"
  umask 077
  printf '%s\n' "$password" >"$dir/password"
  mkdir -p "$dir/data" "$dir/socket"
  if [ "$(id -u)" -eq 0 ]; then chown -R "$owner" "$dir"; fi
  chmod 700 "$dir"
  as_owner "$bin/initdb" -D "$dir/data" -U catwalk --pwfile="$dir/password" --auth=scram-sha-256 \
    --encoding=UTF8 --no-locale >"$dir/initdb.log" 2>&1 || { cat "$dir/initdb.log" >&2; exit 1; }
  port=""
  for _ in 1 2 3 4 5; do
    port="$(free_port)"
    # Enough connections for several servers and their tests.
    if as_owner "$bin/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t 60 \
         -o "-p $port -k $dir/socket -c listen_addresses=127.0.0.1 -c fsync=${CATWALK_PG_FSYNC:-on} -c synchronous_commit=off -c max_connections=400 -c shared_buffers=256MB" \
         start >/dev/null 2>&1; then
      break
    fi
    port=""
  done
  [ -n "$port" ] || { echo "postgres.sh: the cluster did not start:" >&2; cat "$dir/server.log" >&2; exit 1; }
  url="postgresql://catwalk:$password@127.0.0.1:$port/postgres"
  printf '%s\n' "$url" >"$dir/url"
  echo "$url"
  ;;
stop)
  if [ -d "$dir/data" ]; then
    as_owner "$bin/pg_ctl" -D "$dir/data" -m fast -w stop >/dev/null 2>&1 || true
  fi
  rm -rf "$dir"
  ;;
*)
  echo "usage: $0 start|stop DIR" >&2
  exit 2
  ;;
esac
