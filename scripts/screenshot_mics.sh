#!/usr/bin/env bash
# Draws a room window with public and private lines offscreen into
# docs/screenshots/mics.png: four demo members enter a room of a devserver
# started here with fresh demo data, on ports it chooses itself.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/screenshot_devserver.sh
start_room_screenshot client_mics_screenshot
export SOLVANE_AV_TEST_SOURCES=1 PULSE_SERVER="unix:$DATA/no-sound-server"
OUT=$(pwd)/docs/screenshots/mics.png
(cd build/bin && ./client_mics_screenshot "$ROOM_PORT" "$OUT")
