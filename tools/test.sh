#!/bin/sh
# Builds everything and runs every test of both architectures, and again
# under AddressSanitizer/UndefinedBehaviorSanitizer (with LeakSanitizer) and
# ThreadSanitizer, in one ctest run, so that its summary line is the last
# thing printed.
set -eu
cd "$(dirname "$0")/.."
sh tools/build.sh
jobs=$(nproc)
dirs='"x86_64" "i386"'
cmake -S . -B build/asan -DPW_SANITIZE=address,undefined -DPW_BENCH=OFF >/dev/null
cmake --build build/asan -j "$jobs"
cmake -S . -B build/tsan -DPW_SANITIZE=thread -DPW_BENCH=OFF >/dev/null
cmake --build build/tsan -j "$jobs"
dirs="$dirs \"asan\" \"tsan\""
# The fuzz targets need clang's libFuzzer runtime.
if command -v clang++ >/dev/null 2>&1; then
    CC=clang CXX=clang++ cmake -S . -B build/fuzz -DPW_FUZZ=ON -DPW_TESTS=OFF \
        -DPW_BENCH=OFF >/dev/null
    cmake --build build/fuzz -j "$jobs"
    dirs="$dirs \"fuzz\""
fi
printf 'subdirs(%s)\n' "$dirs" > build/CTestTestfile.cmake
# Sanitizer findings fail the test that caused them.
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
export TSAN_OPTIONS="${TSAN_OPTIONS:-halt_on_error=1:second_deadlock_stack=1}"
cd build
ctest -j "$jobs" --output-on-failure --timeout 600
