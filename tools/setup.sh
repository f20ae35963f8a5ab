#!/usr/bin/env bash
# Installs whatever tools/packages.txt lists that this Debian machine lacks, and leaves the
# system's font cache current, so that no start of the program finds it stale and has
# fontconfig write a cache of its own into the home folder. Only apt-get and the system's font
# cache need root: as root they run as they are, otherwise through sudo, and only when a
# package is missing or the cache is stale.
set -eu
cd "$(dirname "$0")/.."
# A build folder made by an earlier run through sudo belongs to root, and the user's build
# would fail deep inside CMake; say so at once.
for dir in build build-asan; do
    if [ -e "$dir" ] && [ ! -w "$dir" ]; then
        echo "$dir/ belongs to $(stat -c %U "$dir"), not to you; remove it, then run this again." >&2
        exit 1
    fi
done

as_root=()
# Says how to do as root what needs root, through sudo unless we are root.
need_root() {
    if [ "$(id -u)" -eq 0 ]; then
        return 0
    fi
    if ! command -v sudo >/dev/null; then
        echo "$1 needs root; as root, run:" >&2
        echo "  $2" >&2
        exit 1
    fi
    as_root=(sudo)
}

# Runs a command quietly: its output goes to a log that is shown only if it fails.
quietly() {
    local log rc=0
    log=$(mktemp)
    "$@" >"$log" 2>&1 || rc=$?
    if [ "$rc" -ne 0 ]; then
        cat "$log" >&2
    fi
    rm -f "$log"
    return "$rc"
}

# The list to install: tools/packages.txt unless another is named (tools/windows/packages.txt).
mapfile -t wanted < <(grep -vE '^\s*(#|$)' "${1:-tools/packages.txt}")
missing=()
for p in "${wanted[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
    need_root "Installing ${missing[*]}" "apt-get install --no-install-recommends ${missing[*]}"
    echo "Installing ${missing[*]}"
    start=$SECONDS
    # A failed download is tried again; dpkg's lines about each package go to the log.
    apt=(apt-get -o Acquire::Retries=5 -o DPkg::Lock::Timeout=600)
    quietly "${as_root[@]}" "${apt[@]}" update
    quietly "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive \
        "${apt[@]}" install -y --no-install-recommends "${missing[@]}"
    echo "Installed them and what they need in $((SECONDS - start)) s"
fi

# The system's font cache is stale when fontconfig, listing the fonts, writes a cache of its own
# into an empty cache folder; a package that changes a font folder after fontconfig built its
# cache leaves it so.
probe=$(mktemp -d)
XDG_CACHE_HOME=$probe fc-list >/dev/null 2>&1 || true
stale=$(find "$probe" -mindepth 2 -type f | head -n 1)
rm -rf "$probe"
if [ -n "$stale" ]; then
    need_root "Bringing the system's font cache up to date" "fc-cache --system-only"
    echo "Bringing the system's font cache up to date"
    quietly "${as_root[@]}" fc-cache --system-only
fi
