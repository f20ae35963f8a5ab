#!/usr/bin/env bash
# Makes docs/windows-main-window.png and docs/windows-messages-window.png: the Windows program
# unpacked from its ZIP and run under Wine on a fresh prefix on a private X server (the check in
# tests/windows/wine_program.py, which keeps its pictures when asked).
# Usage: tools/windows/screenshots.sh [ZIP]   (default: the one tools/windows/package.sh made)
set -euo pipefail
cd "$(dirname "$0")/../.."
zip=${1:-$(ls build-windows/zemlo-*-win64.zip)}
ZEMLO_KEEP_SHOTS="$PWD/docs" exec /usr/bin/python3 tests/kit check --program "$zip" \
    tests/windows/wine_program.py "$PWD/tools/windows/wine-run.sh"
