#!/bin/sh
# Runs a real-serial test in a private mount namespace, so that it may
# bind-mount a pseudo-terminal over a serial device node without touching the
# machine, with the modem-line shim preloaded.
#   in_serial_namespace.sh <shim.so> <test binary> [args...]
# Where no namespace can be made, the test runs anyway and skips, told why in
# TARVIK_SERIAL_SKIP.
shim="$1"
shift

target=""
for node in /dev/ttyS*; do
    name=$(basename "$node")
    if [ -c "$node" ] && [ -e "/sys/class/tty/$name" ]; then
        target="$node"
        break
    fi
done

preload="$shim"
# AddressSanitizer insists on coming first among the preloaded libraries.
asan=$(ldd "$1" 2>/dev/null | awk '/libasan/ { print $3; exit }')
if [ -n "$asan" ]; then
    preload="$asan:$shim"
fi

if [ -z "$target" ]; then
    TARVIK_SERIAL_SKIP="no /dev/ttyS* node with a /sys/class/tty entry to stand in for a serial port" exec "$@"
fi
for flags in "-m" "-r -m"; do
    # shellcheck disable=SC2086
    if unshare $flags --propagation private true 2>/dev/null; then
        # shellcheck disable=SC2086
        exec unshare $flags --propagation private -- env TARVIK_SERIAL_NAMESPACE=1 \
            TARVIK_SERIAL_TARGET="$target" LD_PRELOAD="$preload" "$@"
    fi
done
TARVIK_SERIAL_SKIP="no private mount namespace can be made here (unshare -m refused)" exec "$@"
