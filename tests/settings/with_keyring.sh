#!/usr/bin/env bash
# Runs a command against a fresh, unlocked Secret Service of its own. Call it
# inside a private session bus (dbus-run-session -- bash with_keyring.sh cmd...);
# HOME and the XDG folders point into a temporary folder so nothing of the
# user's keyring is read or touched.
set -euo pipefail

tmp=$(mktemp -d)
keyring_pid=""
cleanup() {
  if [ -n "$keyring_pid" ]; then kill "$keyring_pid" 2>/dev/null || true; fi
  rm -rf "$tmp"
}
trap cleanup EXIT

export HOME="$tmp/home"
export XDG_DATA_HOME="$tmp/data"
export XDG_CONFIG_HOME="$tmp/config"
export XDG_CACHE_HOME="$tmp/cache"
export XDG_RUNTIME_DIR="$tmp/run"
mkdir -p "$HOME" "$XDG_DATA_HOME" "$XDG_CONFIG_HOME" "$XDG_CACHE_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"

secret_service_up() {
  dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
    org.freedesktop.DBus.NameHasOwner string:org.freedesktop.secrets 2>/dev/null | grep -q 'boolean true'
}

if command -v gnome-keyring-daemon >/dev/null && command -v dbus-send >/dev/null \
    && [ -n "${DBUS_SESSION_BUS_ADDRESS:-}" ]; then
  # In the foreground, so this script knows the daemon's id and ends it.
  # --unlock reads the password from stdin and creates the login keyring with it.
  echo -n test-password | gnome-keyring-daemon --foreground --unlock --components=secrets \
    >"$tmp/keyring.env" 2>"$tmp/keyring.log" &
  keyring_pid=$!
  for _ in $(seq 50); do
    secret_service_up && break
    sleep 0.1
  done
fi
if secret_service_up 2>/dev/null; then
  export TARVIK_TEST_KEYRING=1
else
  # The test skips with this reason when no Secret Service answers.
  export TARVIK_NO_KEYRING="no Secret Service could be started (gnome-keyring-daemon, dbus-send and a session bus are needed)"
fi

"$@"
