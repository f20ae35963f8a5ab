#!/usr/bin/env bash
# The typical use with the keyboard alone: open Messages, move to a row, edit its text, pick a
# mode from the list, close, reopen and find the edit kept, then end the program.
# Run under with-xvfb.sh. Usage: keyboard.sh ZEMLO
set -u
. "$(dirname "$0")/../e2e/session.sh"
start_accessibility_bus
start_program "$1"
main=$(wait_window "Zemlo by Kestrin") || exit 1
xdotool windowactivate --sync "$main"

xdotool key alt+m
messages=$(wait_window "Zemlo by Kestrin - Messages") || exit 1
# Focus starts on the Unsolicited tab; Tab reaches the first row's text.
xdotool key --delay 30 Tab End type --delay 20 " 73!"
# The mode list opens with Alt+Down on "Ones"; two steps up is "Every".
xdotool key --delay 30 Tab alt+Down
sleep 0.3
xdotool key --delay 80 Up Up Return
xdotool key alt+F4
wait_gone "$messages" || fail "Alt+F4 leaves the Messages window open"
expect_eq "the main window takes input again" "$main" "$(xdotool getactivewindow)"

xdotool key alt+m
messages=$(wait_window "Zemlo by Kestrin - Messages") || exit 1
atspi values "Unsolicited message 1=$(/usr/bin/python3 -c 'import sys; sys.path.insert(0, sys.argv[1]); import atspi; print(atspi.TEXT_D)' "$here/../desktop") 73!" \
    "Unsolicited message 1 mode=Every" "Unsolicited message 1 number=0" \
    || fail "the edits are kept"
xdotool key alt+F4
wait_gone "$messages" || fail "Alt+F4 leaves the Messages window open"
xdotool key alt+F4
end_program
finish
