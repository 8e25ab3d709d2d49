#!/usr/bin/env bash
# Start-up time and memory of the desktop application, on a virtual X display
# with a private session bus, as on a pilot's desktop. Runs the host several
# times and prints the first (coldest) run, the median of the others, and the
# resident memory on the home screen and in demo mode.
#   bash bench/startup.sh [runs]
set -euo pipefail
cd "$(dirname "$0")/.."
runs="${1:-10}"

if [ "${TARVIK_STARTUP_INNER:-}" = 1 ]; then
  # Inside the display and the session bus: run the probe runs times, each
  # with a fresh HOME, so every run starts with defaults as on a first start.
  for _ in $(seq 1 "$runs"); do
    home=$(mktemp -d)
    HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_RUNTIME_DIR="$home" \
      TARVIK_PROBE_T0_NS=$(date +%s%N) build-bench/bin/startup_probe || true
    rm -rf "$home"
  done
  exit 0
fi

bash scripts/build.sh bench >/dev/null
out=$(TARVIK_STARTUP_INNER=1 xvfb-run -a -s "-screen 0 1280x900x24" dbus-run-session -- bash "$0" "$runs" 2>/dev/null)

python3 - "$out" <<'PY'
import statistics, sys
rows = [dict(kv.split("=", 1) for kv in block.split()) for block in sys.argv[1].split("first_window_ms=")[1:]
        for block in ["first_window_ms=" + block]]
if not rows:
    sys.exit("the probe printed nothing")
t = [float(r["first_window_ms"]) for r in rows]
home = [int(r["rss_home_kb"]) / 1024 for r in rows if "rss_home_kb" in r]
demo = [int(r["rss_demo_kb"]) / 1024 for r in rows if "rss_demo_kb" in r]
print(f"runs: {len(rows)}")
print(f"first shown home screen, first run: {t[0]:.0f} ms")
print(f"first shown home screen, median of the rest: {statistics.median(t[1:] or t):.0f} ms")
print(f"resident memory, home screen (median): {statistics.median(home):.1f} MB")
print(f"resident memory, demo mode (median): {statistics.median(demo):.1f} MB")
PY
