#!/usr/bin/env bash
# The typical use on the real program: Alt+M opens the Messages window centred at its outer size
# on the Unsolicited page; an edit made there is shown again after Alt+F4 and reopening; the
# main window then ends the program with exit status 0. Minimising it does not end its showing,
# and the window manager's close request closes it like Alt+F4.
# Run under with-xvfb.sh. Usage: messages_window.sh ZEMLO
set -u
. "$(dirname "$0")/session.sh"
work=$(mktemp -d)
trap '[ -n "${KEEP_SHOTS:-}" ] && cp "$work"/*.png "$KEEP_SHOTS"/; rm -rf "$work"' EXIT

# shot WINDOW FILE: the window's client area below the tabs as the screen shows it (the tabs
# draw the keyboard focus differently once the window has been activated again).
shot() { import -window "$1" png:- | convert png:- -crop +0+40 +repage "$2"; }
same() { [ "$(compare -metric AE "$1" "$2" null: 2>&1)" = 0 ]; }

start_program "$1"
main=$(wait_window "Zemlo by Kestrin") || exit 1
xdotool windowactivate --sync "$main"
xdotool key alt+m
messages=$(wait_window "Zemlo by Kestrin - Messages") || exit 1
sleep 0.5

# expect_centred WINDOW WHEN: the frame is 789 x 619 and centred on the 1280 x 1024 screen.
expect_centred()
{
    local x y w h fl fr ft fb
    read -r x y w h <<<"$(xwininfo -id "$1" | awk '/Absolute upper-left X/ {x=$NF}
        /Absolute upper-left Y/ {y=$NF} /^  Width/ {w=$NF} /^  Height/ {h=$NF} END {print x, y, w, h}')"
    read -r fl fr ft fb <<<"$(xprop -id "$1" _NET_FRAME_EXTENTS | sed 's/.*= //; s/,//g')"
    expect_eq "outer size $2" "789x619" "$((w + fl + fr))x$((h + ft + fb))"
    expect_eq "centred frame $2" "$(((1280 - 789) / 2)),$(((1024 - 619) / 2))" "$((x - fl)),$((y - ft))"
}
expect_centred "$messages" "at the first showing"
grep -q '_NET_WM_STATE_MODAL' <<<"$(xprop -id "$messages" _NET_WM_STATE)" || fail "the window is not modal"

# The focus starts on the tabs, so no caret blinks in the pictures compared below.
shot "$messages" "$work/initial.png"
xdotool key --delay 30 Tab ctrl+a
xdotool type --delay 20 "QRV 144 MHz tonight"
xdotool key --delay 30 shift+Tab
sleep 0.3
shot "$messages" "$work/edited.png"
same "$work/initial.png" "$work/edited.png" && fail "typing into the first Unsolicited row changed nothing on screen"

xdotool key alt+F4
wait_gone "$messages" || fail "Alt+F4 leaves the Messages window open"
expect_eq "the main window is active again" "$main" "$(xdotool getactivewindow)"
xdotool key alt+m
messages=$(wait_window "Zemlo by Kestrin - Messages") || exit 1
sleep 0.5
expect_centred "$messages" "at the second showing"
shot "$messages" "$work/reopened.png"
same "$work/edited.png" "$work/reopened.png" || fail "the reopened window does not show the edit as it was left"

# Minimising the window does not end its modal showing; restored, it is still the one in front.
xdotool windowminimize --sync "$messages"
sleep 0.3
wmctrl -i -a "$messages"
sleep 0.5
xwininfo -id "$messages" | grep -q IsViewable || fail "the Messages window did not come back after minimising"
expect_eq "the restored Messages window is active" "$messages" "$(xdotool getactivewindow)"

# The close box asks the window to close as the window manager's close request does.
wmctrl -i -c "$messages"
wait_gone "$messages" || fail "the close request leaves the Messages window open"
xdotool windowactivate --sync "$main" key alt+m
messages=$(wait_window "Zemlo by Kestrin - Messages") || exit 1
xdotool key alt+F4
wait_gone "$messages" || fail "Alt+F4 leaves the Messages window open"
xdotool windowactivate --sync "$main" key alt+F4
end_program
finish
