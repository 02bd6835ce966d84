#!/usr/bin/env bash
# Installs what is missing, builds everything, runs the tests and a bounded fuzz run.
set -euo pipefail
cd "$(dirname "$0")"
. scripts/packages.sh
. scripts/private_pulse.sh
solvane_install_packages

JOBS=${JOBS:-$(nproc)}
FUZZ_SECONDS=${FUZZ_SECONDS:-30}

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j "$JOBS"
solvane_start_private_pulse
ctest --test-dir build --output-on-failure -j "$JOBS"
solvane_stop_private_pulse

# Fuzzers: a separate clang build with ASan/UBSan over the whole code.
if [ "$FUZZ_SECONDS" != "0" ]; then
  cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=Debug \
    -DCMAKE_CXX_COMPILER=clang++ -DSOLVANE_FUZZ=ON -DSOLVANE_TESTS=OFF \
    "-DCMAKE_CXX_FLAGS=-O1 -fsanitize=address,undefined -fno-sanitize-recover=all -fsanitize=fuzzer-no-link"
  cmake --build build-fuzz -j "$JOBS" --target fuzzers
  while read -r fuzzer; do
    [ -n "$fuzzer" ] || continue
    echo "== fuzzing $fuzzer for ${FUZZ_SECONDS}s"
    corpus=$(mktemp -d)
    seeds="fuzz/corpus/$fuzzer"
    [ -d "$seeds" ] || seeds=""
    (cd build-fuzz/bin && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
      QT_QPA_PLATFORM=offscreen \
      "./$fuzzer" -max_total_time="$FUZZ_SECONDS" -print_final_stats=0 "$corpus" ${seeds:+"../../$seeds"}) \
      > "build-fuzz/$fuzzer.log" 2>&1 || { tail -n 60 "build-fuzz/$fuzzer.log"; echo "fuzzer $fuzzer failed"; exit 1; }
    tail -n 2 "build-fuzz/$fuzzer.log"
    rm -rf "$corpus"
  done < build-fuzz/fuzzers.txt
fi
echo "test.sh: all checks passed"
