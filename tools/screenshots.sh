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
find_window() {
    for _ in $(seq 200); do
        w=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -1)
        [ -n "$w" ] && { echo "$w"; return 0; }
        sleep 0.05
    done
    echo "no window titled '$1'" >&2
    return 1
}
mkdir -p docs
"$program" 2>/dev/null &
pid=$!
main=$(find_window "Zemlo by Kestrin")
xdotool windowactivate --sync "$main"
sleep 0.3
import -window "$main" docs/main-window.png
xdotool key alt+m
messages=$(find_window "Zemlo by Kestrin - Messages")
sleep 0.3
import -window "$messages" docs/messages-window.png
xdotool key alt+F4
sleep 0.2
xdotool windowactivate --sync "$main" key alt+F4
wait "$pid"
echo "wrote docs/main-window.png and docs/messages-window.png"
