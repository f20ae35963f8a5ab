#!/usr/bin/env bash
# Runs a Windows program under Wine as CTest and the checks run it, and returns its exit status.
# Usage: wine-run.sh [--prefix DIR] [--one-at-a-time] [--dlls DIR]... [--fonts DIR] PROGRAM.exe [ARG...]
#   --prefix  the Wine prefix (made on first use; default: a fresh one under $HOME)
#   --one-at-a-time  waits until no other program started so runs on the prefix: a program that
#             keeps its thread from its messages for a while holds up the others on its prefix
#             for as long (the in-process tests on theirs did, once for over two minutes)
#   --dlls    a folder of Linux paths the program's libraries are looked up in, such as Qt's bin/
#   --fonts   the font folder for Qt's offscreen platform, which on Windows reads fonts from a
#             folder instead of asking the system
# Wine hands the program none of the QT_* variables of this environment; it does set NAME from
# WINENAME, so each QT_* variable travels that way.
set -euo pipefail
prefix="${HOME}/.wine-zemlo"
dlls=()
one_at_a_time=
fonts=
while [ $# -gt 0 ]; do
    case "$1" in
        --prefix) prefix=$2; shift 2 ;;
        --dlls) dlls+=("$2"); shift 2 ;;
        --fonts) fonts=$2; shift 2 ;;
        --one-at-a-time) one_at_a_time=1; shift ;;
        --) shift; break ;;
        *) break ;;
    esac
done
[ $# -gt 0 ] || { echo "usage: wine-run.sh [--prefix DIR] [--one-at-a-time] [--dlls DIR]... [--fonts DIR] PROGRAM [ARG...]" >&2; exit 2; }

# A Linux path as Wine's Z: drive shows it.
windows_path() { printf 'Z:%s' "${1//\//\\}"; }

mkdir -p "$(dirname "$prefix")"
prefix="$(cd "$(dirname "$prefix")" && pwd)/$(basename "$prefix")"
export WINEPREFIX="$prefix"
export WINEDEBUG="${WINEDEBUG:--all}"
# No Mono or Gecko: nothing of ours needs them, and Wine would offer to download them. No
# menu builder either, which would copy the installer's Start-menu entries into the Linux desktop.
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d${WINEDLLOVERRIDES:+;$WINEDLLOVERRIDES}"
if [ ${#dlls[@]} -gt 0 ]; then
    path=
    for d in "${dlls[@]}"; do
        path+="${path:+;}$(windows_path "$(cd "$d" && pwd)")"
    done
    export WINEPATH="$path"
fi
if [ -n "$fonts" ]; then
    export QT_QPA_FONTDIR
    QT_QPA_FONTDIR="$(windows_path "$(cd "$fonts" && pwd)")"
fi
# Under Wine no console is attached, and Qt would send its messages and a test's log to the
# debugger's output instead of the error and standard output.
export QT_FORCE_STDERR_LOGGING="${QT_FORCE_STDERR_LOGGING:-1}"
while IFS= read -r name; do
    export "WINE$name=${!name}"
done < <(compgen -e | grep '^QT_' || true)

# Several tests may start at once on a prefix not made yet: one makes it, the others wait.
if [ ! -f "$prefix/system.reg" ]; then
    mkdir -p "$(dirname "$prefix")"
    (
        flock 9
        if [ ! -f "$prefix/system.reg" ]; then
            wineboot --init >/dev/null 2>&1
            wineserver --wait
        fi
    ) 9>"$prefix.lock"
fi
if [ -n "$one_at_a_time" ]; then
    # flock closes the lock before it starts Wine, so the Wine server, which outlives the
    # program by a few seconds, does not keep the next one waiting.
    exec flock -o "$prefix.running" wine "$@"
fi
exec wine "$@"
