#!/usr/bin/env bash
# Draws the member menu and the room settings window offscreen into
# docs/screenshots/member-menu.png and room-settings.png: demo members enter a room of a
# devserver started here with fresh demo data, on ports it chooses itself.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build -G Ninja >/dev/null
cmake --build build -j "${JOBS:-2}" --target client_member_menu_screenshot devserver

DATA=$(mktemp -d)
SCREEN=$(mktemp)
SERVER_PID=""
cleanup() {
  [ -n "$SERVER_PID" ] && kill "$SERVER_PID" 2>/dev/null || true
  rm -rf "$DATA" "$SCREEN"
}
trap cleanup EXIT

./build/bin/devserver --data "$DATA" --login-port 0 --room-port 0 --http-port 0 --hash-iterations 1000 \
  >"$DATA/log" 2>&1 &
SERVER_PID=$!
ROOM_PORT=""
for _ in $(seq 1 100); do
  ROOM_PORT=$(sed -n 's/^devserver: room [^ ]* \([0-9]*\)$/\1/p' "$DATA/log")
  [ -n "$ROOM_PORT" ] && break
  sleep 0.1
done
if [ -z "$ROOM_PORT" ]; then
  echo "devserver did not start:" >&2
  cat "$DATA/log" >&2
  exit 1
fi

# A 1280 x 800 screen: the room window is centred on it.
echo '{"screens":[{"name":"shot","x":0,"y":0,"width":1280,"height":800,"logicalDpi":96,"logicalBaseDpi":96,"dpr":1}]}' >"$SCREEN"
export QT_QPA_PLATFORM="offscreen:configfile=$SCREEN" QTWEBENGINE_DISABLE_SANDBOX=1 QTWEBENGINE_CHROMIUM_FLAGS="--disable-gpu"
OUT=$(pwd)/docs/screenshots
(cd build/bin && ./client_member_menu_screenshot "$ROOM_PORT" "$OUT")
