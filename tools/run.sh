#!/usr/bin/env bash
# Installs what is missing, builds the program and starts it.
set -eu
cd "$(dirname "$0")/.."
tools/setup.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build --target zemlo
exec build/zemlo
