#!/bin/sh
# Builds everything and runs every test of both architectures in one ctest
# run, so that its summary line is the last thing printed.
set -eu
cd "$(dirname "$0")/.."
sh tools/build.sh
jobs=$(nproc)
dirs='"x86_64" "i386"'
# The fuzz targets need clang's libFuzzer runtime.
if command -v clang++ >/dev/null 2>&1; then
    CC=clang CXX=clang++ cmake -S . -B build/fuzz -DPW_FUZZ=ON -DPW_TESTS=OFF \
        -DPW_BENCH=OFF >/dev/null
    cmake --build build/fuzz -j "$jobs"
    dirs="$dirs \"fuzz\""
fi
printf 'subdirs(%s)\n' "$dirs" > build/CTestTestfile.cmake
cd build
ctest -j "$jobs" --output-on-failure --timeout 600
