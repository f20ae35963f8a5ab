#!/usr/bin/env bash
# Formats the C++ sources with the project's .clang-format; with --check, changes nothing and
# fails on any line that the format would move.
# Usage: tools/format.sh [--check]
set -eu
cd "$(dirname "$0")/.."
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    mapfile -t sources < <(git ls-files -- '*.cpp' '*.h')
else
    mapfile -t sources < <(find src tests bench res -name '*.cpp' -o -name '*.h' | sort)
fi
if [ "${1:-}" = "--check" ]; then
    exec clang-format --dry-run -Werror "${sources[@]}"
fi
exec clang-format -i "${sources[@]}"
