#!/usr/bin/env bash
# Builds the Release tree with the benchmarks and runs every one of them.
# Extra arguments go to each benchmark (e.g. --benchmark_filter=Decode).
# A benchmark that talks to a pty stand-in for a serial port has a
# <name>.serial-shim file beside it and runs inside the serial namespace.
# The benchmarks of screens (the whole application, the pages) run three
# times: offscreen, and on an X display with the accessibility bridge off and
# on, each with a session bus of its own. The benchmark of the program as it
# ships (the host and the simulated controller in processes of their own) runs
# on the X display with the bridge off and on, each on a session bus with a
# Secret Service of its own. Without DISPLAY the script starts a virtual one
# (Xvfb). TARVIK_BENCH_BUILT=1 skips the build; BENCH_JOBS sets
# the build's parallel jobs.
set -euo pipefail
cd "$(dirname "$0")/.."

if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1280x900x24 -nolisten tcp" bash "$0" "$@"
fi

if [ "${TARVIK_BENCH_BUILT:-}" != 1 ]; then
  export CMAKE_BUILD_PARALLEL_LEVEL="${BENCH_JOBS:-$(nproc)}"
  cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DTARVIK_BUILD_TESTS=ON -DTARVIK_BUILD_BENCH=ON >/dev/null
  cmake --build build-bench
fi

on_display="bench_app_connect bench_pages"
shipped="bench_shipped_app"

run() {
  local bench="$1"
  shift
  if [ -f "$bench.serial-shim" ]; then
    sh tests/support/in_serial_namespace.sh "$(cat "$bench.serial-shim")" "$bench" "$@"
  else
    "$bench" "$@"
  fi
}

status=0
for bench in build-bench/bin/bench_*; do
  [ -x "$bench" ] || continue
  name=$(basename "$bench")
  if [[ " $shipped " == *" $name "* ]]; then
    for bridge in off on; do
      echo "== $name (X display $DISPLAY, accessibility bridge $bridge, real preferences and keyring)"
      always_on=()
      [ "$bridge" = on ] && always_on=(QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1)
      env QT_QPA_PLATFORM=xcb "${always_on[@]}" dbus-run-session -- bash tests/settings/with_keyring.sh \
        bash -c "$(declare -f run); run \"\$@\"" _ "$bench" "$@" || status=1
    done
    continue
  fi
  if [[ " $on_display " != *" $name "* ]]; then
    echo "== $name"
    run "$bench" "$@" || status=1
    continue
  fi
  echo "== $name (offscreen)"
  QT_QPA_PLATFORM=offscreen run "$bench" "$@" || status=1
  echo "== $name (X display $DISPLAY, accessibility bridge off)"
  QT_QPA_PLATFORM=xcb dbus-run-session -- bash -c "$(declare -f run); run \"\$@\"" _ "$bench" "$@" || status=1
  echo "== $name (X display $DISPLAY, accessibility bridge on)"
  QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 \
    dbus-run-session -- bash -c "$(declare -f run); run \"\$@\"" _ "$bench" "$@" || status=1
done
exit "$status"
