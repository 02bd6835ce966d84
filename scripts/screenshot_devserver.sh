# Sourced by the screenshot scripts that need a room: start_room_screenshot TARGET builds the
# screenshot program TARGET and devserver, starts devserver with fresh demo data on ports it
# chooses itself (stopped and removed on exit), sets ROOM_PORT and DATA, and prepares an
# offscreen 1280 x 800 screen (times QT_SCALE_FACTOR) for the room window to be centred on.
start_room_screenshot() {
  local target=$1
  cmake -S . -B build -G Ninja >/dev/null
  cmake --build build -j "${JOBS:-2}" --target "$target" devserver

  DATA=$(mktemp -d)
  SCREEN=$(mktemp)
  SERVER_PID=""
  trap 'cleanup_room_screenshot' EXIT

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

  local scale=${QT_SCALE_FACTOR:-1}
  echo "{\"screens\":[{\"name\":\"shot\",\"x\":0,\"y\":0,\"width\":$((1280 * scale)),\"height\":$((800 * scale)),\"logicalDpi\":96,\"logicalBaseDpi\":96,\"dpr\":1}]}" >"$SCREEN"
  export QT_QPA_PLATFORM="offscreen:configfile=$SCREEN" QTWEBENGINE_DISABLE_SANDBOX=1 QTWEBENGINE_CHROMIUM_FLAGS="--disable-gpu"
}

cleanup_room_screenshot() {
  [ -n "${SERVER_PID:-}" ] && kill "$SERVER_PID" 2>/dev/null || true
  rm -rf "$DATA" "$SCREEN"
}
