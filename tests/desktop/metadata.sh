#!/usr/bin/env bash
# What the running program tells the desktop about itself: organisation, name, version and the
# desktop entry it belongs to, read from its application object and from its window.
# Run under with-xvfb.sh. Usage: metadata.sh ZEMLO PROBE_PLUGIN_DIR
set -u
. "$(dirname "$0")/../e2e/session.sh"
report=$(mktemp)
trap 'rm -f "$report"' EXIT
start_accessibility_bus
start_program "$1" QT_PLUGIN_PATH="$2" QT_QPA_GENERIC_PLUGINS="zemloprobe:$report"
main=$(wait_window "Zemlo by Kestrin") || exit 1
for _ in $(seq 100); do [ -s "$report" ] && break; sleep 0.05; done

expect_eq "application object" \
"organizationName=Kestrin
applicationName=Zemlo by Kestrin
applicationVersion=1.0.0.0
desktopFileName=dk.kestrin.Zemlo" "$(cat "$report")"
# The window manager groups the window by its class; the desktop entry's StartupWMClass names it.
expect_eq "window class" 'WM_CLASS(STRING) = "zemlo", "Zemlo by Kestrin"' "$(xprop -id "$main" WM_CLASS)"
expect_eq "window icon sizes" "16x16 32x32 48x48" \
    "$(xprop -id "$main" -notype 32c _NET_WM_ICON | /usr/bin/python3 -c '
import sys
v = [int(x) for x in sys.stdin.read().split("=", 1)[1].replace(",", " ").split()]
sizes = []
while v:
    w, h = v[0], v[1]; sizes.append("%dx%d" % (w, h)); v = v[2 + w * h:]
print(" ".join(sorted(sizes, key=lambda s: int(s.split("x")[0]))))')"
atspi application || fail "application on the accessibility bus"

xdotool windowactivate --sync "$main" key alt+F4
end_program
finish
