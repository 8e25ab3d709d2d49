#!/usr/bin/env bash
# The long fuzz campaign: builds the libFuzzer targets of fuzz/ with clang
# (AddressSanitizer and UBSan) and runs each for a number of executions,
# starting from its seed corpus. Two targets run at a time, one core each.
#   bash scripts/fuzz.sh [runs per target, default 10000000] [target...]
# FUZZ_MAX_SECONDS, when set, also ends each target after that many seconds.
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

run_one() {
  local t="$1"
  mkdir -p "build-fuzz/corpus/$t" "build-fuzz/crashes/$t"
  local log="build-fuzz/fuzz_$t.log"
  local start=$SECONDS
  set +e
  local limit=()
  if [ -n "${FUZZ_MAX_SECONDS:-}" ]; then
    limit=(-max_total_time="$FUZZ_MAX_SECONDS")
  fi
  "build-fuzz/bin/fuzz_$t" -runs="$runs" "${limit[@]}" -print_final_stats=1 -max_len=4096 -timeout=10 \
    -artifact_prefix="build-fuzz/crashes/$t/" "build-fuzz/corpus/$t" "fuzz/corpus/$t" >"$log" 2>&1
  local rc=$?
  set -e
  local execs
  execs=$(awk -F': *' '/stat::number_of_executed_units/ { print $2 }' "$log" | tail -1)
  local cov
  cov=$(grep -o 'cov: [0-9]*' "$log" | tail -1)
  printf '%-16s %s executions in %d s, %s, %s\n' "$t" "${execs:-?}" "$((SECONDS - start))" "${cov:-cov: ?}" \
    "$([ $rc -eq 0 ] && echo 'no crash' || echo "CRASH (exit $rc), see $log")"
  return $rc
}

status=0
running=0
for t in "${targets[@]}"; do
  if [ "$running" -ge 2 ]; then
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
