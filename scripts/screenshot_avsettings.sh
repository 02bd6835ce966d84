#!/usr/bin/env bash
# Draws the audio and video wizard and the advanced settings offscreen into
# docs/screenshots/wizard.png and docs/screenshots/expert-settings.png, against a private
# sound server with a null speaker and microphone (no real device is touched).
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build -G Ninja >/dev/null
cmake --build build -j "${JOBS:-2}" --target client_avsettings_screenshot

PULSE_DIR=$(mktemp -d)
PULSE_PID=""
cleanup() {
  [ -n "$PULSE_PID" ] && kill "$PULSE_PID" 2>/dev/null || true
  rm -rf "$PULSE_DIR"
}
trap cleanup EXIT
HOME="$PULSE_DIR" XDG_RUNTIME_DIR="$PULSE_DIR" \
  pulseaudio -n --daemonize=no --exit-idle-time=-1 --use-pid-file=no --log-level=error \
    -L "module-native-protocol-unix auth-anonymous=1 socket=$PULSE_DIR/native" \
    -L "module-null-sink sink_name=speaker sink_properties=device.description=Speaker" \
    -L "module-null-source source_name=microphone description=Microphone" \
    >"$PULSE_DIR/log" 2>&1 &
PULSE_PID=$!
export PULSE_SERVER="unix:$PULSE_DIR/native"
for _ in $(seq 1 50); do pactl info >/dev/null 2>&1 && break; sleep 0.2; done
pactl set-default-source microphone

export QT_QPA_PLATFORM=offscreen
OUT=$(pwd)/docs/screenshots
(cd build/bin && ./client_avsettings_screenshot "$OUT/wizard.png" "$OUT/expert-settings.png")
