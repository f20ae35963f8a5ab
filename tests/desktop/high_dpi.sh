#!/usr/bin/env bash
# On a desktop set to 192 dpi (Xft.dpi, as desktop settings write it) both windows come up at
# twice their 96-dpi size, the main window still fixed, and the program ends normally.
# Run under with-xvfb.sh. Usage: high_dpi.sh ZEMLO
set -u
. "$(dirname "$0")/../e2e/session.sh"
echo "Xft.dpi: 192" | xrdb -merge

size() { xwininfo -id "$1" | awk '/^  Width/ {w=$NF} /^  Height/ {h=$NF} END {print w, h}'; }

start_program "$1"
main=$(wait_window "Zemlo by Kestrin") || exit 1
xdotool windowactivate --sync "$main"
sleep 0.3
read -r w h <<<"$(size "$main")"
expect_eq "main window width at 192 dpi" 1584 "$w"
[ "$h" -gt $((2 * 358)) ] && [ "$h" -lt $((2 * 400)) ] || fail "main window height $h is not twice 358 plus a menu bar"
hints=$(xprop -id "$main" WM_NORMAL_HINTS)
grep -q "program specified maximum size: $w by $h" <<<"$hints" || fail "the main window is not fixed at 192 dpi"

xdotool key alt+m
messages=$(wait_window "Zemlo by Kestrin - Messages") || exit 1
sleep 0.5
read -r fl fr ft fb <<<"$(xprop -id "$messages" _NET_FRAME_EXTENTS | sed 's/.*= //; s/,//g')"
read -r w h <<<"$(size "$messages")"
# The outer size scales; the window manager's frame does not, and the client area is fitted to
# it in 96-dpi units, so rounding may leave it a pixel or two short.
dw=$((2 * 789 - fl - fr - w)); dh=$((2 * 619 - ft - fb - h))
[ "${dw#-}" -le 2 ] && [ "${dh#-}" -le 2 ] || fail "Messages client area ${w}x${h} is not twice 789 x 619 less the frame"
xdotool key alt+F4
wait_gone "$messages" || fail "Alt+F4 leaves the Messages window open"
xdotool windowactivate --sync "$main" key alt+F4
end_program
finish
