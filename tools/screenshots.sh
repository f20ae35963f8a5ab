#!/usr/bin/env bash
# Makes docs/main-window.png and docs/messages-window.png from the real program on a private X
# server, so the README's pictures can be remade after a change.
# Usage: tools/screenshots.sh [ZEMLO]   (default: build/zemlo)
set -eu
cd "$(dirname "$0")/.."
if [ "${1:-}" != "--inside" ]; then
    program=$(realpath "${1:-build/zemlo}")
    exec tests/e2e/with-xvfb.sh "$0" --inside "$program"
fi
program=$2
. tests/e2e/session.sh
mkdir -p docs
"$program" 2>/dev/null &
pid=$!
main=$(wait_window "Zemlo by Kestrin")
xdotool windowactivate --sync "$main"
sleep 0.3
import -window "$main" docs/main-window.png
xdotool key alt+m
messages=$(wait_window "Zemlo by Kestrin - Messages")
sleep 0.3
import -window "$messages" docs/messages-window.png
xdotool key alt+F4
sleep 0.2
xdotool windowactivate --sync "$main" key alt+F4
wait "$pid"
echo "wrote docs/main-window.png and docs/messages-window.png"
