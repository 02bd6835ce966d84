#!/usr/bin/env bash
# Installs what is missing, builds the client and devserver, starts devserver with its demo
# data (unless one already listens on the login or web port) and then the client against it.
set -euo pipefail
cd "$(dirname "$0")"

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ "${QT_QPA_PLATFORM:-}" != "offscreen" ]; then
  cat >&2 <<'MSG'
run.sh: there is no display to show the client on.
  On a machine without one, run it under a virtual X server:
    apt-get install xvfb        (once)
    xvfb-run -a -s "-screen 0 1280x800x24" ./run.sh
  or set QT_QPA_PLATFORM=offscreen to run it without any window on screen.
MSG
  exit 2
fi

. scripts/packages.sh
solvane_install_packages

JOBS=${JOBS:-$(nproc)}
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j "$JOBS" --target client devserver

listening() { (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null; }

SERVER_PID=""
cleanup() { [ -n "$SERVER_PID" ] && kill "$SERVER_PID" 2>/dev/null || true; }
trap cleanup EXIT

if listening 7400 || listening 7480; then
  echo "run.sh: a server already listens on 127.0.0.1 (login 7400 / web 7480); using it"
else
  DATA=${SOLVANE_DATA:-${XDG_DATA_HOME:-$HOME/.local/share}/solvane/devserver}
  mkdir -p "$DATA"
  echo "run.sh: starting devserver with its data in $DATA (log: $DATA/devserver.log)"
  ./build/bin/devserver --data "$DATA" >"$DATA/devserver.log" 2>&1 &
  SERVER_PID=$!
  for _ in $(seq 1 100); do
    listening 7480 && break
    kill -0 "$SERVER_PID" 2>/dev/null || { cat "$DATA/devserver.log" >&2; exit 1; }
    sleep 0.1
  done
fi

# Chromium's sandbox cannot start as root; the embedded browser then runs without it.
[ "$(id -u)" -eq 0 ] && export QTWEBENGINE_DISABLE_SANDBOX=1
echo "run.sh: starting the client (demo members: 10001 .. 10010, password pass<number>)"
(cd build/bin && ./client "$@")
