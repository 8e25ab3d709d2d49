#!/usr/bin/env bash
# Builds the Release tree with the benchmarks and runs every one of them.
# Extra arguments go to each benchmark (e.g. --benchmark_filter=Decode).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh bench
status=0
for bench in build-bench/bin/bench_*; do
  [ -x "$bench" ] || continue
  echo "== $(basename "$bench")"
  "$bench" "$@" || status=1
done
exit "$status"
