#!/usr/bin/env bash
# Installs whatever tools/packages.txt lists that this Debian machine lacks, and makes sure the
# fontconfig cache is built, so that no start of the program pays a cold cache. Only apt-get
# needs root: as root it runs as it is, otherwise through sudo, and only when a package is
# missing.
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
mapfile -t wanted < <(grep -vE '^\s*(#|$)' tools/packages.txt)
missing=()
for p in "${wanted[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
    as_root=()
    if [ "$(id -u)" -ne 0 ]; then
        if ! command -v sudo >/dev/null; then
            echo "These packages are missing, and installing them needs root:" >&2
            echo "  apt-get install --no-install-recommends ${missing[*]}" >&2
            exit 1
        fi
        as_root=(sudo)
    fi
    echo "Installing ${missing[*]}"
    "${as_root[@]}" apt-get update -qq
    "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive \
        apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
fc-cache >/dev/null 2>&1 || true
