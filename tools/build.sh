#!/bin/sh
# Builds both plug-ins: build/x86_64/pulsewalk.so and build/i386/pulsewalk.so.
# Extra arguments go to every cmake configure call (e.g. -DPW_TESTS=OFF).
set -eu
cd "$(dirname "$0")/.."
jobs=$(nproc)
cmake -S . -B build/x86_64 "$@" >/dev/null
cmake --build build/x86_64 -j "$jobs"
cmake --no-warn-unused-cli -S . -B build/i386 -DCMAKE_TOOLCHAIN_FILE=cmake/i386.cmake -DPW_BENCH=OFF "$@" >/dev/null
cmake --build build/i386 -j "$jobs"
