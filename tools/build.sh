#!/bin/sh
# Builds both plug-ins: build/x86_64/pulsewalk.so and build/i386/pulsewalk.so.
#   sh tools/build.sh [--pwhost] [CMAKE-ARGUMENT...]
# --pwhost builds only what trying the plug-in needs: the x86_64 plug-in and
# build/x86_64/pwhost/pwhost, no tests and no i386 build.
# Other arguments go to every cmake configure call (e.g. -DPW_TESTS=OFF).
set -eu
cd "$(dirname "$0")/.."
jobs=$(nproc)
only_pwhost=
if [ "${1:-}" = "--pwhost" ]; then
  only_pwhost=1
  shift
fi
cmake -S . -B build/x86_64 "$@" >/dev/null
if [ -n "$only_pwhost" ]; then
  cmake --build build/x86_64 -j "$jobs" --target pulsewalk pwhost
  exit 0
fi
cmake --build build/x86_64 -j "$jobs"
cmake --no-warn-unused-cli -S . -B build/i386 -DCMAKE_TOOLCHAIN_FILE=cmake/i386.cmake -DPW_BENCH=OFF "$@" >/dev/null
cmake --build build/i386 -j "$jobs"
