#!/usr/bin/env bash
# The Windows installer, run silently under Wine on a fresh prefix, puts the ZIP's files into
# Program Files beside an uninstaller, a Start-menu entry for the program and one for the
# uninstaller, and lists the program under installed apps with its icon; the uninstaller, run
# silently, takes all of that away again.
# Usage: installer.sh INSTALLER ZIP WINE-RUN
set -u
# shellcheck source=../desktop/checks.sh
. "$(dirname "$0")/../desktop/checks.sh"
installer=$1 zip=$2 wine_run=$3
work=$(mktemp -d)
trap 'WINEPREFIX="$work/prefix" wineserver -k 2>/dev/null; rm -rf "$work"' EXIT
prefix=$work/prefix
name="Zemlo by Kestrin"
programs="$prefix/drive_c/Program Files/$name"
menu="$prefix/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/$name"
key="[Software\\\\Microsoft\\\\Windows\\\\CurrentVersion\\\\Uninstall\\\\$name]"

# Runs a Windows program and waits until every process it started has ended, as the uninstaller
# starts a copy of itself and ends at once.
run() { "$wine_run" --prefix "$prefix" "$@" && WINEPREFIX=$prefix wineserver --wait; }
# The values of the uninstall entry in the registry, one per line, as Wine keeps them.
entry() { KEY=$key awk 'index($0, ENVIRON["KEY"]) == 1 { on = 1; next } on && !NF { exit } on && /^"/' "$prefix/system.reg"; }

run "$installer" /S || fail "the installer ends with an error"
expect_eq "installed files: the package's and the uninstaller" \
    "$( (unzip -Z1 "$zip" | grep -v '/$' | sed 's|^[^/]*/||'; echo Uninstall.exe) | LC_ALL=C sort)" \
    "$(cd "$programs" 2>/dev/null && find . -type f | sed 's|^\./||' | LC_ALL=C sort)"
expect_eq "Start-menu entries" $'Uninstall.lnk\nZemlo by Kestrin.lnk' \
    "$(find "$menu" -mindepth 1 -printf '%f\n' 2>/dev/null | LC_ALL=C sort)"
# A shortcut keeps its target's path in UTF-16 and, for the ANSI view, in bytes.
if ! strings -a "$menu/$name.lnk" 2>/dev/null | grep -qi 'zemlo\.exe'; then
    fail "the program's Start-menu entry does not start zemlo.exe"
fi
expect_eq "the uninstall entry: name, icon, uninstaller" \
    "\"DisplayIcon\"=\"C:\\\\Program Files\\\\$name\\\\zemlo.exe\"
\"DisplayName\"=\"$name\"
\"UninstallString\"=\"\\\"C:\\\\Program Files\\\\$name\\\\Uninstall.exe\\\"\"" \
    "$(entry | grep -E '^"(DisplayIcon|DisplayName|UninstallString)"' | LC_ALL=C sort)"

run "$programs/Uninstall.exe" /S || fail "the uninstaller ends with an error"
expect_eq "files left after uninstalling" "" "$(find "$programs" -type f 2>/dev/null)"
expect_eq "Start-menu entries left after uninstalling" "" "$(find "$menu" -mindepth 1 2>/dev/null)"
expect_eq "uninstall entry left after uninstalling" "" "$(entry)"

finish
