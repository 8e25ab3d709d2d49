#!/usr/bin/env bash
# Builds the Release tree with the benchmarks and runs every one of them.
# Extra arguments go to each benchmark (e.g. --benchmark_filter=Decode).
# A benchmark that talks to a pty stand-in for a serial port has a
# <name>.serial-shim file beside it and runs inside the serial namespace.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh bench
status=0
for bench in build-bench/bin/bench_*; do
  [ -x "$bench" ] || continue
  echo "== $(basename "$bench")"
  if [ -f "$bench.serial-shim" ]; then
    sh tests/support/in_serial_namespace.sh "$(cat "$bench.serial-shim")" "$bench" "$@" || status=1
  else
    "$bench" "$@" || status=1
  fi
done
exit "$status"
