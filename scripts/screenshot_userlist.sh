#!/usr/bin/env bash
# Draws a busy room's user list offscreen into docs/screenshots/userlist.png, with the icon
# strips of the resource library (build/bin/Quenry.rcc, or the bundle given as the first argument).
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build -G Ninja >/dev/null
cmake --build build -j "${JOBS:-2}" --target client_userlist_screenshot
BUNDLE=${1:-}
if [ -z "$BUNDLE" ]; then
  BUNDLE=$(pwd)/build/bin/Quenry.rcc
  if cmake --build build --target help | grep -q '^quenry_rcc:'; then
    cmake --build build -j "${JOBS:-2}" --target quenry_rcc
  fi
fi
mkdir -p docs/screenshots
QT_QPA_PLATFORM=offscreen ./build/bin/client_userlist_screenshot "$(pwd)/docs/screenshots/userlist.png" "$BUNDLE"
