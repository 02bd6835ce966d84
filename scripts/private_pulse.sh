# A private PulseAudio for the tests that need a sound server: its own runtime folder and
# socket, one null sink (no real device is touched), ended by its pid when the calling script
# exits. Sourced by test.sh; exports PULSE_SERVER and XDG_RUNTIME_DIR for ctest.
solvane_start_private_pulse() {
  SOLVANE_PULSE_DIR=$(mktemp -d)
  HOME="$SOLVANE_PULSE_DIR" XDG_RUNTIME_DIR="$SOLVANE_PULSE_DIR" \
    pulseaudio -n --daemonize=no --exit-idle-time=-1 --use-pid-file=no \
      -L "module-native-protocol-unix auth-anonymous=1 socket=$SOLVANE_PULSE_DIR/native" \
      -L "module-null-sink sink_name=solvane_null rate=48000 channels=2" \
      > "$SOLVANE_PULSE_DIR/pulseaudio.log" 2>&1 &
  SOLVANE_PULSE_PID=$!
  trap 'solvane_stop_private_pulse' EXIT
  SOLVANE_OLD_XDG_RUNTIME_DIR="${XDG_RUNTIME_DIR:-}"
  export XDG_RUNTIME_DIR="$SOLVANE_PULSE_DIR"
  export PULSE_SERVER="unix:$SOLVANE_PULSE_DIR/native"
  # Tests that need the server fail instead of skipping when it was started here.
  export SOLVANE_PRIVATE_PULSE=1
  for _ in $(seq 1 50); do
    pactl info > /dev/null 2>&1 && return 0
    sleep 0.2
  done
  echo "private PulseAudio did not start:"; cat "$SOLVANE_PULSE_DIR/pulseaudio.log"
  return 1
}

solvane_stop_private_pulse() {
  if [ -n "${SOLVANE_PULSE_PID:-}" ]; then
    kill "$SOLVANE_PULSE_PID" 2> /dev/null || true
    wait "$SOLVANE_PULSE_PID" 2> /dev/null || true
    SOLVANE_PULSE_PID=""
  fi
  if [ -n "${SOLVANE_PULSE_DIR:-}" ]; then
    rm -rf "$SOLVANE_PULSE_DIR"
    SOLVANE_PULSE_DIR=""
    unset PULSE_SERVER SOLVANE_PRIVATE_PULSE
    if [ -n "${SOLVANE_OLD_XDG_RUNTIME_DIR:-}" ]; then export XDG_RUNTIME_DIR="$SOLVANE_OLD_XDG_RUNTIME_DIR"; else unset XDG_RUNTIME_DIR; fi
  fi
}
