#!/usr/bin/env bash
# Draws the member menu and the room settings window offscreen into
# docs/screenshots/member-menu.png and room-settings.png: demo members enter a room of a
# devserver started here with fresh demo data, on ports it chooses itself.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/screenshot_devserver.sh
start_room_screenshot client_member_menu_screenshot
OUT=$(pwd)/docs/screenshots
(cd build/bin && ./client_member_menu_screenshot "$ROOM_PORT" "$OUT")
