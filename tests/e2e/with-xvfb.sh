#!/usr/bin/env bash
# Runs a command on a private X server (display chosen by the server itself) with openbox
# and a private session bus. Usage: with-xvfb.sh [--no-wm] COMMAND...
set -u
wm=1
if [ "${1:-}" = "--no-wm" ]; then wm=0; shift; fi

runtime=$(mktemp -d)
chmod 700 "$runtime"
export XDG_RUNTIME_DIR="$runtime"
f=$(mktemp)
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$f" 2>/dev/null &
xpid=$!
for _ in $(seq 200); do [ -s "$f" ] && break; sleep 0.05; done
if [ ! -s "$f" ]; then echo "with-xvfb: Xvfb did not start" >&2; kill "$xpid" 2>/dev/null; exit 2; fi
export DISPLAY=":$(cat "$f")"
rm -f "$f"

inner() {
    if [ "$wm" = 1 ]; then
        openbox >/dev/null 2>&1 &
        for _ in $(seq 100); do xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break; sleep 0.05; done
    fi
    "$@"
}
export -f inner
export wm
dbus-run-session -- bash -c 'inner "$@"' inner "$@"
rc=$?
kill "$xpid" 2>/dev/null
wait "$xpid" 2>/dev/null
rm -rf "$runtime"
exit $rc
