#!/usr/bin/env bash
# A screen reader's view of the real program: every control has a role and a name that says
# what it is, the disabled number fields say so, and what the user types is what it reads.
# Run under with-xvfb.sh. Usage: accessibility.sh ZEMLO
set -u
. "$(dirname "$0")/../e2e/session.sh"
start_accessibility_bus
start_program "$1"
main=$(wait_window "Zemlo by Kestrin") || exit 1

atspi application || fail "application on the accessibility bus"
atspi main || fail "main window tree"

xdotool windowactivate --sync "$main" key alt+m
messages=$(wait_window "Zemlo by Kestrin - Messages") || exit 1
atspi messages || fail "Messages window tree"

# The Unsolicited tab holds the focus; the first row follows it in the Tab order.
xdotool key --delay 30 Tab ctrl+a type --delay 20 "CQ de N0CALL, QRV 144 MHz"
xdotool key --delay 30 Tab ctrl+a type --delay 20 "Weekly"
xdotool key --delay 30 Tab ctrl+a type --delay 20 -- "-42"
xdotool key --delay 30 Tab
atspi values "Unsolicited message 1=CQ de N0CALL, QRV 144 MHz" \
    "Unsolicited message 1 mode=Weekly" "Unsolicited message 1 number=-42" \
    || fail "typed values"

xdotool windowactivate --sync "$messages" key alt+F4
wait_gone "$messages" || fail "Alt+F4 leaves the Messages window open"
xdotool windowactivate --sync "$main" key alt+F4
end_program
finish
