# Shared by the checks that run the real program under with-xvfb.sh: an accessibility bus like
# a desktop session's, the program started on it, and its windows found and closed the way a
# user does.
. "$(dirname "${BASH_SOURCE[0]}")/checks.sh"
here=$(dirname "${BASH_SOURCE[0]}")
atspi() { /usr/bin/python3 "$here/../desktop/atspi.py" "$@"; }

start_accessibility_bus()
{
    # Asking for the bus's address starts it through D-Bus activation, as a desktop session does.
    for _ in $(seq 100); do
        dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress \
            >/dev/null 2>&1 && return 0
        sleep 0.05
    done
    echo "the accessibility bus did not start" >&2
    exit 2
}

# start_program ZEMLO [ENV=VALUE...]: starts the program with screen-reader support on.
start_program()
{
    local program=$1
    shift
    env QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$@" "$program" 2>"${ZEMLO_STDERR:-/dev/null}" &
    program_pid=$!
}

# wait_window TITLE: prints the id of the visible window with exactly that title.
wait_window()
{
    local w
    for _ in $(seq 200); do
        w=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -1)
        [ -n "$w" ] && { echo "$w"; return 0; }
        sleep 0.05
    done
    echo "no window titled '$1'" >&2
    return 1
}

# wait_gone WINDOW: waits until the window is no longer mapped.
wait_gone()
{
    for _ in $(seq 200); do
        xwininfo -id "$1" 2>/dev/null | grep -q 'IsViewable' || return 0
        sleep 0.05
    done
    return 1
}

# end_program: waits for the program to exit and checks its exit status.
end_program()
{
    local rc
    for _ in $(seq 200); do kill -0 "$program_pid" 2>/dev/null || break; sleep 0.05; done
    if kill -0 "$program_pid" 2>/dev/null; then
        fail "the program is still running"
        kill "$program_pid"
    fi
    wait "$program_pid"
    rc=$?
    expect_eq "exit status" 0 "$rc"
}
