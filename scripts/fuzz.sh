#!/usr/bin/env bash
# The long fuzz campaign: builds the libFuzzer targets of fuzz/ with clang
# (AddressSanitizer and UBSan) and runs each for a number of executions,
# starting from its seed corpus.
#   bash scripts/fuzz.sh [runs per target, default 10000000] [target...]
# FUZZ_PARALLEL targets run at a time (default 2), each in FUZZ_WORKERS
# processes (default 1) that share its corpus and split its runs: a core each.
# FUZZ_MAX_SECONDS, when set, also ends each process after that many seconds.
# New corpus entries stay in build-fuzz/corpus/<target>; a crashing input is
# written to build-fuzz/crashes/<target>/. Once fixed, copy that input into
# fuzz/crashes/<target>/ so that the test run replays it for good.
set -euo pipefail
cd "$(dirname "$0")/.."
runs="${1:-10000000}"
shift || true
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  targets=(sys_framer firmware_image device_session adapter_lines update_manifest portal_json der_walker)
fi

export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$PWD}"
launcher=()
if command -v ccache >/dev/null; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi
cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang \
  -DCMAKE_CXX_COMPILER=clang++ -DTARVIK_FUZZ=ON -DTARVIK_BUILD_TESTS=OFF "${launcher[@]}" >/dev/null
cmake --build build-fuzz --parallel 2 --target "${targets[@]/#/fuzz_}"

export ASAN_OPTIONS="detect_leaks=0:abort_on_error=1:symbolize=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export QT_QPA_PLATFORM=offscreen

# libFuzzer ends with 72 when it is interrupted (Ctrl-C, kill -INT): no crash,
# and its figures so far are still printed.
outcome() {
  case "$1" in
    0) echo 'no crash' ;;
    72) echo 'stopped early, no crash' ;;
    *) echo "CRASH (exit $1), see build-fuzz/fuzz_$2.*.log" ;;
  esac
}

run_one() {
  local t="$1"
  local workers="${FUZZ_WORKERS:-1}"
  mkdir -p "build-fuzz/corpus/$t" "build-fuzz/crashes/$t"
  rm -f build-fuzz/fuzz_"$t".*.log build-fuzz/fuzz_"$t".log
  local start=$SECONDS
  local limit=()
  if [ -n "${FUZZ_MAX_SECONDS:-}" ]; then
    limit=(-max_total_time="$FUZZ_MAX_SECONDS")
  fi
  local pids=() w
  for ((w = 1; w <= workers; w++)); do
    "build-fuzz/bin/fuzz_$t" -runs=$(((runs + workers - 1) / workers)) "${limit[@]}" -print_final_stats=1 \
      -max_len=4096 -timeout=10 -artifact_prefix="build-fuzz/crashes/$t/" "build-fuzz/corpus/$t" \
      "fuzz/corpus/$t" >"build-fuzz/fuzz_$t.$w.log" 2>&1 &
    pids+=($!)
  done
  local rc=0 pid
  for pid in "${pids[@]}"; do
    wait "$pid" || rc=$?
  done
  local execs cov
  execs=$(awk '/stat::number_of_executed_units/ { n += $NF } END { print n + 0 }' build-fuzz/fuzz_"$t".*.log)
  cov=$(grep -aho 'cov: [0-9]*' build-fuzz/fuzz_"$t".*.log | sort -t' ' -k2 -n | tail -1)
  printf '%-16s %s executions in %d s on %d cores, %s, %s\n' "$t" "$execs" "$((SECONDS - start))" "$workers" \
    "${cov:-cov: ?}" "$(outcome "$rc" "$t")"
  return $rc
}

status=0
running=0
for t in "${targets[@]}"; do
  if [ "$running" -ge "${FUZZ_PARALLEL:-2}" ]; then
    wait -n || status=1
    running=$((running - 1))
  fi
  run_one "$t" &
  running=$((running + 1))
done
while [ "$running" -gt 0 ]; do
  wait -n || status=1
  running=$((running - 1))
done
exit "$status"
