#!/usr/bin/env bash
# Draws a room window with public and private lines offscreen into
# docs/screenshots/room.png: four demo members enter a room of a devserver
# started here with fresh demo data, on ports it chooses itself.
# With the argument "gifts" the members also give gifts from their gift panels,
# drawn into docs/screenshots/gifts.png.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/screenshot_devserver.sh
start_room_screenshot client_room_screenshot
MODE=${1:-}
DEFAULT_OUT=$(pwd)/docs/screenshots/room.png
[ "$MODE" = gifts ] && DEFAULT_OUT=$(pwd)/docs/screenshots/gifts.png
OUT=${OUT:-$DEFAULT_OUT}
(cd build/bin && ./client_room_screenshot "$ROOM_PORT" "$OUT" $MODE)
