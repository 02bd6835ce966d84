#!/usr/bin/env bash
# Draws the login window, the hall, the personal bank and the seal window offscreen into
# docs/screenshots/, against devserver with fresh demo data (or the one already listening on the login and web ports).
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build -G Ninja >/dev/null
cmake --build build -j "${JOBS:-2}" --target client_screenshots devserver

listening() { (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null; }
SERVER_PID=""
DATA=""
cleanup() {
  [ -n "$SERVER_PID" ] && kill "$SERVER_PID" 2>/dev/null || true
  [ -n "$DATA" ] && rm -rf "$DATA"
}
trap cleanup EXIT
if ! listening 7480; then
  DATA=$(mktemp -d)
  ./build/bin/devserver --data "$DATA" --hash-iterations 1000 >"$DATA/log" 2>&1 &
  SERVER_PID=$!
  for _ in $(seq 1 100); do listening 7480 && break; sleep 0.1; done
fi

# A 1280 x 800 screen, so the maximised hall looks as on a small laptop.
SCREEN=$(mktemp)
trap 'cleanup; rm -f "$SCREEN"' EXIT
echo '{"screens":[{"name":"shot","x":0,"y":0,"width":1280,"height":800,"logicalDpi":96,"logicalBaseDpi":96,"dpr":1}]}' >"$SCREEN"
export QT_QPA_PLATFORM="offscreen:configfile=$SCREEN" QTWEBENGINE_DISABLE_SANDBOX=1 QTWEBENGINE_CHROMIUM_FLAGS="--disable-gpu"
OUT=$(pwd)/docs/screenshots
(cd build/bin && ./client_screenshots "$OUT" "$@")

# The same windows on a high-DPI screen: scale factor 2 on a screen of twice the pixels.
SCALED=$(mktemp -d)
trap 'cleanup; rm -rf "$SCREEN" "$SCALED"' EXIT
echo '{"screens":[{"name":"shot","x":0,"y":0,"width":2560,"height":1600,"logicalDpi":96,"logicalBaseDpi":96,"dpr":1}]}' >"$SCREEN"
(cd build/bin && QT_SCALE_FACTOR=2 ./client_screenshots "$SCALED" "$@")
for shot in login hall; do mv "$SCALED/$shot.png" "$OUT/$shot@2x.png"; done
