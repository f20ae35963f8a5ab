#!/usr/bin/env bash
# The real main window under a window manager: its title, centred frame, client area below the
# menu bar, fixed size that no maximise or resize request changes, minimise and restore, and
# the exit status when it is closed, both at once after start and after use.
# Run under with-xvfb.sh. Usage: main_window.sh ZEMLO
set -u
. "$(dirname "$0")/session.sh"

# client_geometry WINDOW: prints "x y width height" of the client area on the screen.
client_geometry()
{
    xwininfo -id "$1" | awk '/Absolute upper-left X/ {x=$NF} /Absolute upper-left Y/ {y=$NF}
        /^  Width/ {w=$NF} /^  Height/ {h=$NF} END {print x, y, w, h}'
}

start_program "$1"
main=$(wait_window "Zemlo by Kestrin") || exit 1
xdotool windowactivate --sync "$main"
sleep 0.3

expect_eq "window title" '_NET_WM_NAME(UTF8_STRING) = "Zemlo by Kestrin"' "$(xprop -id "$main" _NET_WM_NAME)"
expect_eq "window class" 'WM_CLASS(STRING) = "zemlo", "Zemlo by Kestrin"' "$(xprop -id "$main" WM_CLASS)"

read -r x y w h <<<"$(client_geometry "$main")"
read -r fl fr ft fb <<<"$(xprop -id "$main" _NET_FRAME_EXTENTS | sed 's/.*= //; s/,//g')"
read -r sw sh <<<"$(xdpyinfo 2>/dev/null | awk '/dimensions:/ {split($2, d, "x"); print d[1], d[2]}')"
expect_eq "client width" 792 "$w"
# The client area is the menu bar and, below it, 358 pixels for the log and the buttons.
[ "$h" -gt 358 ] && [ "$h" -lt 400 ] || fail "client height $h is not 358 plus a menu bar"
frame_x=$((x - fl)); frame_y=$((y - ft)); frame_w=$((w + fl + fr)); frame_h=$((h + ft + fb))
dx=$(((sw - frame_w) / 2 - frame_x)); dy=$(((sh - frame_h) / 2 - frame_y))
[ "${dx#-}" -le 1 ] && [ "${dy#-}" -le 1 ] || fail "frame at $frame_x,$frame_y is not centred on ${sw}x${sh}"

hints=$(xprop -id "$main" WM_NORMAL_HINTS)
grep -q "program specified minimum size: $w by $h" <<<"$hints" || fail "minimum size is not the window's size"
grep -q "program specified maximum size: $w by $h" <<<"$hints" || fail "maximum size is not the window's size"
allowed=$(xprop -id "$main" _NET_WM_ALLOWED_ACTIONS)
grep -qE 'MAXIMIZE|RESIZE' <<<"$allowed" && fail "the window manager offers to maximise or resize: $allowed"

wmctrl -i -r "$main" -b add,maximized_vert,maximized_horz
xdotool windowsize "$main" 1000 700
sleep 0.5
expect_eq "size after maximise and resize requests" "$w $h" "$(client_geometry "$main" | cut -d' ' -f3-4)"

xdotool windowminimize --sync "$main"
wmctrl -i -a "$main"
sleep 0.5
expect_eq "place and size after minimise and restore" "$x $y $w $h" "$(client_geometry "$main")"

xdotool windowactivate --sync "$main" key alt+F4
end_program

# Closing at once after start ends the program normally too.
start_program "$1"
main=$(wait_window "Zemlo by Kestrin") || exit 1
xdotool windowactivate --sync "$main" key alt+F4
end_program
finish
