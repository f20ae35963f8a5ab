#!/usr/bin/env bash
# Installs what is missing, builds everything and runs the whole test suite.
set -eu
cd "$(dirname "$0")/.."
tools/setup.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build build
(cd build && ctest --output-on-failure --timeout 600 -j "$(nproc)")
# The in-process tests once more under AddressSanitizer and UndefinedBehaviorSanitizer; any
# report aborts its test and fails the run.
cmake --preset asan
cmake --build --preset asan
ctest --preset asan -j "$(nproc)"
