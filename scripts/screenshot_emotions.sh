#!/usr/bin/env bash
# Draws the emotion picker with the rendered emotions offscreen into
# docs/screenshots/emotion-picker.png.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build -G Ninja >/dev/null
cmake --build build -j "${JOBS:-2}" --target client_emotion_screenshot emotion_data
mkdir -p docs/screenshots
QT_QPA_PLATFORM=offscreen ./build/bin/client_emotion_screenshot "$(pwd)/docs/screenshots/emotion-picker.png" 0
