#!/usr/bin/env bash
# Installs what is missing, builds the program and starts it.
set -eu
cd "$(dirname "$0")/.."
tools/setup.sh
cmake --preset release >/dev/null
cmake --build --preset release --target zemlo
exec build/zemlo
