#!/usr/bin/env bash
# Installs what is missing, builds everything and runs the whole test suite.
set -eu
cd "$(dirname "$0")/.."
tools/setup.sh
# As many tests at once as the machine has processors, unless CTEST_PARALLEL_LEVEL says otherwise.
export CTEST_PARALLEL_LEVEL="${CTEST_PARALLEL_LEVEL:-$(nproc)}"
cmake --preset release
cmake --build --preset release
ctest --preset all
# The in-process tests once more under AddressSanitizer and UndefinedBehaviorSanitizer; any
# report aborts its test and fails the run.
cmake --preset asan
cmake --build --preset asan
ctest --preset asan
