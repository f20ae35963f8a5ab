#!/usr/bin/env bash
# Installs the build into a temporary root the way a package would, and checks that the
# desktop finds everything there under the one application id.
# Usage: install_tree.sh BUILD_DIR
set -u
# shellcheck source=checks.sh
. "$(dirname "$0")/checks.sh"
build=$1
id=dk.kestrin.Zemlo
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT

DESTDIR="$root" cmake --install "$build" --prefix /usr >/dev/null || { fail "cmake --install"; finish; }
usr="$root/usr"

expect_eq "installed files" \
"usr/bin/zemlo
usr/share/applications/$id.desktop
usr/share/icons/hicolor/128x128/apps/$id.png
usr/share/icons/hicolor/16x16/apps/$id.png
usr/share/icons/hicolor/256x256/apps/$id.png
usr/share/icons/hicolor/32x32/apps/$id.png
usr/share/icons/hicolor/48x48/apps/$id.png
usr/share/icons/hicolor/64x64/apps/$id.png
usr/share/icons/hicolor/scalable/apps/$id.svg
usr/share/metainfo/$id.metainfo.xml" \
    "$(cd "$root" && find . -type f | sed 's|^\./||' | LC_ALL=C sort)"

[ -x "$usr/bin/zemlo" ] || fail "usr/bin/zemlo is not executable"
for dir in "$usr"/share/icons/hicolor/*x*; do
    size=${dir##*/}
    expect_eq "icon in $size" "$size" "$(identify -format '%wx%h' "$dir/apps/$id.png")"
done
expect_eq "scalable icon renders as a square image" "256x256" \
    "$(rsvg-convert "$usr/share/icons/hicolor/scalable/apps/$id.svg" | identify -format '%wx%h' -)"

desktop="$usr/share/applications/$id.desktop"
desktop-file-validate "$desktop" || fail "desktop-file-validate"
key() { sed -n "s/^$1=//p" "$desktop"; }
expect_eq "menu name" "Zemlo by Kestrin" "$(key Name)"
expect_eq "icon named by the application id" "$id" "$(key Icon)"
expect_eq "the entry starts the installed program" "zemlo" "$(key Exec)"
[ -x "$usr/bin/$(key Exec)" ] || fail "Exec names no installed program"
expect_eq "window class of the running program" "zemlo" "$(key StartupWMClass)"

metainfo="$usr/share/metainfo/$id.metainfo.xml"
appstreamcli validate --no-net --pedantic "$metainfo" >/dev/null || fail "appstreamcli validate"
appstreamcli validate-tree --no-net "$root" >/dev/null || fail "appstreamcli validate-tree"
expect_eq "metainfo id, launchable, name, maker, summary and release" \
"$id
$id.desktop
Zemlo by Kestrin
Kestrin
Sender of unsolicited messages for an amateur-radio chat service
1.0.0.0" \
    "$(/usr/bin/python3 - "$metainfo" <<'PY'
import sys, xml.etree.ElementTree as ET
c = ET.parse(sys.argv[1]).getroot()
for path in ("id", "launchable[@type='desktop-id']", "name", "developer_name", "summary"):
    print(c.findtext(path))
print(" ".join(r.get("version") for r in c.findall("releases/release")))
PY
)"
finish
