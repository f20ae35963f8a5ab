#!/usr/bin/env bash
# Builds the Debian package with CPack and reads it back: its files, its name and version,
# and the libraries it declares.
# Usage: deb_package.sh BUILD_DIR
set -u
# shellcheck source=checks.sh
. "$(dirname "$0")/checks.sh"
build=$1
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
trap 'exit 1' INT TERM HUP
# dpkg-deb and cpack keep their own temporary folders; inside ours they go with it, however the
# check ends.
export TMPDIR=$out

cpack --config "$build/CPackConfig.cmake" -G DEB -B "$out" >"$out/cpack.log" 2>&1 \
    || { cat "$out/cpack.log" >&2; fail "cpack"; finish; }
deb=$(ls "$out"/*.deb)
expect_eq "package file" "zemlo_1.0.0.0_amd64.deb" "$(basename "$deb")"
expect_eq "package name, version, section" $'Package: zemlo\nVersion: 1.0.0.0\nSection: hamradio' \
    "$(dpkg-deb -f "$deb" Package Version Section)"
# Read whole: a reader that stops early ends dpkg-deb before it removes its temporary folder.
description=$(dpkg-deb -f "$deb" Description)
expect_eq "one-line description" "Sender of unsolicited messages for an amateur-radio chat service" \
    "${description%%$'\n'*}"

id=dk.kestrin.Zemlo
expect_eq "files in the package" \
"./usr/bin/zemlo
./usr/share/applications/$id.desktop
./usr/share/icons/hicolor/128x128/apps/$id.png
./usr/share/icons/hicolor/16x16/apps/$id.png
./usr/share/icons/hicolor/256x256/apps/$id.png
./usr/share/icons/hicolor/32x32/apps/$id.png
./usr/share/icons/hicolor/48x48/apps/$id.png
./usr/share/icons/hicolor/64x64/apps/$id.png
./usr/share/icons/hicolor/scalable/apps/$id.svg
./usr/share/metainfo/$id.metainfo.xml" \
    "$(dpkg-deb --fsys-tarfile "$deb" | tar -t | grep -v '/$' | LC_ALL=C sort)"

# dpkg-shlibdeps derives these from the executable, so each library it links must appear.
depends=$(dpkg-deb -f "$deb" Depends)
declares() { tr ',' '\n' <<<"$depends" | awk '{print $1}' | grep -qxF "$1"; }
for lib in libc6 libstdc++6 libqt6core6 libqt6gui6 libqt6widgets6; do
    declares "$lib" || fail "Depends lacks $lib: $depends"
done
expect_eq "the binary's own libraries are all declared" "" \
    "$(dpkg-deb --fsys-tarfile "$deb" | tar -xO ./usr/bin/zemlo >"$out/zemlo" && chmod +x "$out/zemlo" \
        && objdump -p "$out/zemlo" | awk '/NEEDED/ {print $2}' | while read -r so; do
            owners=$(dpkg -S "*/$so" 2>/dev/null)
            pkg=${owners%%[:$'\n']*}
            declares "$pkg" || echo "$so ($pkg)"
        done)"
finish
