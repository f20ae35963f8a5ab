#!/usr/bin/env bash
# Makes docs/main-window.png and docs/messages-window.png from the real program on a private X
# server (the kit in tests/kit), so the README's pictures can be remade after a change.
# Usage: tools/screenshots.sh [ZEMLO]   (default: build/zemlo)
set -eu
cd "$(dirname "$0")/.."
exec /usr/bin/python3 tests/kit check --program "${1:-build/zemlo}" tools/screenshots.py docs
