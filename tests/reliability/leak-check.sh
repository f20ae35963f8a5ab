#!/usr/bin/env bash
# Runs the real program under Valgrind memcheck: starts it, opens and closes the Messages
# window fifty times with Alt+M and Alt+F4 and an edit in between, then closes the main window.
# Any definite or indirect leak and any invalid access outside valgrind.supp fails the check.
set -u
here=$(dirname "$0")
. "$here/x-session.sh"
program=$1
log=$(mktemp)
trap 'rm -f "$log"' EXIT

valgrind --tool=memcheck --leak-check=full --show-leak-kinds=definite,indirect \
    --errors-for-leak-kinds=definite,indirect --error-exitcode=99 --num-callers=30 \
    --suppressions="$here/valgrind.supp" --log-file="$log" "$program" 2>/dev/null &
pid=$!
main=$(wait_window "$MAIN_TITLE" 1200) || { cat "$log"; exit 1; }

for i in $(seq 50); do
    xdotool windowactivate --sync "$main" 2>/dev/null
    xdotool key --clearmodifiers alt+m
    messages=$(wait_window "$MESSAGES_TITLE" 600) || { cat "$log"; exit 1; }
    xdotool windowactivate --sync "$messages" 2>/dev/null
    # An edit: text into the focused control, a move on and a step of a number field's arrows.
    xdotool type --delay 1 -- "edit $i"
    xdotool key --clearmodifiers Tab Up Tab
    close_window "$messages"
    wait_gone "$MESSAGES_TITLE" 600 || { cat "$log"; exit 1; }
    kill -0 "$pid" 2>/dev/null || break
done
close_window "$main"
for _ in $(seq 1200); do kill -0 "$pid" 2>/dev/null || break; sleep 0.05; done
wait "$pid"
rc=$?
grep -E 'definitely lost|indirectly lost|ERROR SUMMARY' "$log"
if [ "$rc" != 0 ]; then
    echo "FAIL: memcheck exit code $rc" >&2
    cat "$log" >&2
    exit 1
fi
echo "50 showings of the Messages window: no leak, no invalid access"
