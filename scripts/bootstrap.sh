#!/usr/bin/env bash
# Installs every Debian package that building, running and testing Tarvik Flow needs.
# Idempotent: packages already present are skipped, and the package lists are
# refreshed at most once per run.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config git
  qt6-base-dev qt6-base-dev-tools qt6-svg-dev qt6-connectivity-dev
  qt6-translations-l10n qt6-qpa-plugins libqt6svg6
  qtkeychain-qt6-dev qcoro-qt6-dev
  libserialport0 libserialport-dev
  libbenchmark-dev
  clang libclang-rt-dev
  dbus dbus-x11 gnome-keyring libsecret-tools
  util-linux xvfb xauth desktop-file-utils
  openssl
  fonts-dejavu-core
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update
$SUDO apt-get install -y --no-install-recommends "${missing[@]}"
