#!/bin/bash
# Runs the media latency bench with a private PulseAudio (its pulse path needs a sound
# server; no real device is touched). Usage: scripts/bench_media.sh [build folder] [--latency]
set -e
cd "$(dirname "$0")/.."
. scripts/private_pulse.sh
solvane_start_private_pulse
"${1:-build}/bin/media_latency_bench" "${@:2}"
