#!/usr/bin/env bash
# Builds the fuzz targets with clang and libFuzzer (ASan + UBSan) and runs each for a fixed
# time from its seed corpus: scripts/fuzz.sh [SECONDS_PER_TARGET] [TARGET...]
# New inputs go to a work folder; the seeds in fuzz/corpus/ stay as they are. A crash fails the
# run, and its input is printed (as text and as hex) with the target's report.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
seconds="${1:-20}"
shift || true
dir="${CATWALK_FUZZ_BUILD_DIR:-$root/build-fuzz}"
jobs="${CATWALK_JOBS:-$(nproc)}"

CC=clang CXX=clang++ cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCATWALK_FUZZ=ON \
  -DCATWALK_TESTS=OFF -DCATWALK_BENCH=OFF -DCATWALK_FRONTEND=OFF >/dev/null
ninja -C "$dir" -j "$jobs" fuzz

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for f in "$root"/fuzz/*_fuzz.cpp; do targets+=("$(basename "$f" .cpp)"); done
fi

export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
failed=0
printf '%-24s %12s %8s\n' target executions result
for t in "${targets[@]}"; do
  corpus="$root/fuzz/corpus/${t%_fuzz}"
  work="$dir/fuzz-work/$t"
  rm -rf "$work"
  mkdir -p "$work/corpus"
  log="$work/log.txt"
  seeds=()
  [ -d "$corpus" ] && seeds=("$corpus")
  if "$dir/fuzz/$t" -max_total_time="$seconds" -seed=1 -max_len=4096 -timeout=10 -rss_limit_mb=2048 \
       -print_final_stats=1 -artifact_prefix="$work/" "$work/corpus" "${seeds[@]}" >"$log" 2>&1; then
    result=ok
  else
    result=FAILED
    failed=1
  fi
  runs="$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' || echo '?')"
  printf '%-24s %12s %8s\n' "$t" "$runs" "$result"
  if [ "$result" = FAILED ]; then
    echo "---- $t report ----"
    tail -n 60 "$log"
    for a in "$work"/crash-* "$work"/leak-* "$work"/timeout-* "$work"/oom-*; do
      [ -f "$a" ] || continue
      echo "---- input $(basename "$a") ($(wc -c <"$a") bytes) ----"
      head -c 2000 "$a"; echo
      od -A d -t x1 "$a" | head -n 40
    done
  fi
done
exit "$failed"
