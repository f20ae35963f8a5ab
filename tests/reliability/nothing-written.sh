#!/usr/bin/env bash
# Runs the real program through its typical use under strace and checks that it writes no
# file, opens no network connection and reads no settings of its own; then checks that closing
# the main window at once after start ends the program with exit code 0.
set -u
here=$(dirname "$0")
. "$here/x-session.sh"
program=$(readlink -f "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail=0

# A home and runtime folder of its own, so that anything written there is seen.
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_CACHE_HOME="$work/home/.cache"
mkdir -m 700 "$HOME"

strace -f -qq -s 256 -e trace=%file,%network,%process -o "$work/trace" "$program" 2>/dev/null &
pid=$!
main=$(wait_window "$MAIN_TITLE" 1200) || exit 1

# The typical use: open Messages, edit a text and pick "Every" as its mode, close the window,
# see the edits again at the next opening, close the main window.
for round in 1 2; do
    xdotool windowactivate --sync "$main" 2>/dev/null
    xdotool key --clearmodifiers alt+m
    messages=$(wait_window "$MESSAGES_TITLE" 600) || exit 1
    xdotool windowactivate --sync "$messages" 2>/dev/null
    if [ "$round" = 1 ]; then
        xdotool key --clearmodifiers Tab End
        xdotool type --delay 1 -- " See you on 144.300."
        xdotool key --clearmodifiers Tab ctrl+a
        xdotool type --delay 1 -- "Every"
        xdotool key --clearmodifiers Tab
    fi
    close_window "$messages"
    wait_gone "$MESSAGES_TITLE" 600 || exit 1
done
close_window "$main"
expect_exit_0 "$pid" 1200 || fail=1

trace="$work/trace"
# What the toolkit itself needs, and why:
#  /dev/null              opened read-write by the X and D-Bus client libraries for spare fds
#  $XDG_RUNTIME_DIR       Qt's QStandardPaths makes sure it exists (mkdir fails with EEXIST)
#  fontconfig cache       fontconfig may refresh its per-user cache when the system one is stale
#  /dev/shm, memfd:       shared memory for the X image transfers of the xcb platform
toolkit_writes='"/dev/null"|EEXIST|/fontconfig|"/dev/shm/|memfd:'
writes=$(grep -E '^[0-9]+ +((open|openat)\(.*O_(WRONLY|RDWR|CREAT|TRUNC)|(creat|mkdir|mkdirat|unlink|unlinkat|rmdir|rename|renameat|renameat2|truncate|link|linkat|symlink|symlinkat|mknod|mknodat)\()' "$trace" \
    | grep -vE "$toolkit_writes" | grep -vE '= -1 E(NOENT|ACCES|ROFS)')
if [ -n "$writes" ]; then echo "FAIL: files written:"; echo "$writes"; fail=1; fi

# Sockets: only Unix ones, to the X display and the session bus (and glibc's name service
# cache, which a user look-up tries).
inet=$(grep -E 'socket\(AF_(INET|INET6|PACKET|NETLINK)' "$trace" | grep -v 'NETLINK_ROUTE' || true)
if [ -n "$inet" ]; then echo "FAIL: network sockets:"; echo "$inet"; fail=1; fi
bus=${DBUS_SESSION_BUS_ADDRESS#unix:path=}; bus=${bus%%,*}
connects=$(grep -E 'connect\(' "$trace" | grep -vE '\.X11-unix/X[0-9]+"|nscd/socket' | grep -vF "$bus" || true)
if [ -n "$connects" ]; then echo "FAIL: connections:"; echo "$connects"; fail=1; fi

# Settings of its own: no path named after the program but the executable itself.
own=$(grep -iE '"[^"]*(zemlo|kestrin)[^"]*"' "$trace" | grep -vF "\"$program\"" | grep -v 'execve(' || true)
if [ -n "$own" ]; then echo "FAIL: paths of its own:"; echo "$own"; fail=1; fi
if [ -n "$(find "$HOME" -mindepth 1 -print -quit)" ]; then echo "FAIL: the home folder is no longer empty:"; find "$HOME"; fail=1; fi

# No environment variable of its own: the program's code, layer included, imports no function
# that reads or sets the environment (the toolkit reads its own variables inside its libraries).
env_calls=$(nm -D --undefined-only "$program" | grep -E ' (getenv|secure_getenv|setenv|putenv|environ)(@|$)|qgetenv|qputenv|qEnvironmentVariable|QProcessEnvironment' || true)
if [ -n "$env_calls" ]; then echo "FAIL: reads the environment:"; echo "$env_calls"; fail=1; fi
[ "$(grep -c 'execve(' "$trace")" = 1 ] || { echo "FAIL: started other programs:"; grep 'execve(' "$trace"; fail=1; }

# Closing the main window at once after start ends the program normally.
"$program" 2>/dev/null &
pid=$!
main=$(wait_window "$MAIN_TITLE") || exit 1
close_window "$main"
expect_exit_0 "$pid" || fail=1

[ "$fail" = 0 ] && echo "nothing written, nothing sent, no settings read, exit code 0"
exit "$fail"
