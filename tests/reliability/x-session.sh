# Helpers for the checks that drive the real program through X. Sourced, not run.

MAIN_TITLE='Zemlo by Kestrin'
MESSAGES_TITLE='Zemlo by Kestrin - Messages'

# Prints the id of the visible window with exactly this title once it is there.
wait_window() {
    local id
    for _ in $(seq "${2:-400}"); do
        id=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n1)
        if [ -n "$id" ]; then echo "$id"; return 0; fi
        sleep 0.05
    done
    echo "no window '$1'" >&2
    return 1
}

wait_gone() {
    for _ in $(seq "${2:-400}"); do
        xdotool search --onlyvisible --name "^$1\$" >/dev/null 2>&1 || return 0
        sleep 0.05
    done
    echo "window '$1' did not go away" >&2
    return 1
}

visible() { xdotool search --onlyvisible --name "^$1\$" >/dev/null 2>&1; }

# Closes a window as the user does: made active, then Alt+F4, which the window manager turns
# into a close request.
close_window() {
    xdotool windowactivate --sync "$1" 2>/dev/null
    xdotool key --clearmodifiers alt+F4
}

# Client-area geometry of a window, as X, Y, W and H.
client_geometry() {
    local info
    info=$(xwininfo -id "$1")
    X=$(sed -n 's/.*Absolute upper-left X: *//p' <<<"$info")
    Y=$(sed -n 's/.*Absolute upper-left Y: *//p' <<<"$info")
    W=$(sed -n 's/.*Width: *//p' <<<"$info")
    H=$(sed -n 's/.*Height: *//p' <<<"$info")
}

# Waits for a process to end and checks that it ended with exit code 0.
expect_exit_0() {
    local pid=$1 rc
    for _ in $(seq "${2:-600}"); do
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.05
    done
    if kill -0 "$pid" 2>/dev/null; then
        echo "FAIL: the program did not end after its main window was closed" >&2
        kill "$pid"; return 1
    fi
    wait "$pid"; rc=$?
    if [ "$rc" != 0 ]; then echo "FAIL: exit code $rc" >&2; return 1; fi
}
