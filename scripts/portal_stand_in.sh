#!/usr/bin/env bash
# Starts the local stand-in of the maker's portal: HTTPS on 127.0.0.1 with
# throw-away certificates, answering every command of the web service, with
# one account, one device (uid VNP-0001, features Tele+Gov) and a small
# firmware catalogue. Certificates and the account's password are made once in
# STATE_DIR and kept, so the pinned digest stays the same between starts.
#
#   bash scripts/portal_stand_in.sh            # port 8443, state in build-test/portal-stand-in
#   PORT=9443 STATE_DIR=/tmp/p bash scripts/portal_stand_in.sh
#
# It prints the build settings that point a build at it. With those, try the
# whole flow (login, catalogue, download) from a second terminal:
#   cmake -S . -B build-test <the printed -D settings> && cmake --build build-test --target tarvik_portal_try
#   build-test/bin/tarvik_portal_try --download /tmp/image.bin < build-test/portal-stand-in/password
set -euo pipefail
cd "$(dirname "$0")/.."

port=${PORT:-8443}
state=${STATE_DIR:-build-test/portal-stand-in}
mkdir -p "$state"
if [ ! -f "$state/certificates/good.pem" ]; then
  bash scripts/portal_certificates.sh "$state/certificates"
fi
if [ ! -f "$state/password" ]; then
  (umask 077 && openssl rand -base64 12 >"$state/password")
fi

if [ ! -f build-test/build.ninja ]; then
  bash scripts/build.sh test
fi
cmake --build build-test --target tarvik_portal_stand_in >/dev/null

cat <<INFO
Build settings that point the application at this stand-in:
  -DTARVIK_PORTAL_HOST=localhost -DTARVIK_PORTAL_PORT=$port -DTARVIK_PORTAL_PINNED_DIGESTS=$(cat "$state/certificates/digest_a.txt")
Account: pilot@example.com, password in $state/password
INFO
exec build-test/bin/tarvik_portal_stand_in --port "$port" --certificates "$state/certificates" \
  --password-file "$state/password" "$@"
