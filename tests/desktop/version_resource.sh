#!/usr/bin/env bash
# Compiles the Windows version resource with mingw's windres, links it into a small PE file
# and reads both back, so the Windows build's metadata is proven without Windows.
# Usage: version_resource.sh RES_DIR
set -u
# shellcheck source=checks.sh
. "$(dirname "$0")/checks.sh"
res=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

windres() { i686-w64-mingw32-windres --preprocessor=cpp --preprocessor-arg=-P -I "$res" "$@"; }

windres -i "$res/zemlo.rc" -O res -o "$work/zemlo.res" || { fail "windres cannot compile zemlo.rc"; finish; }
rc=$(windres -i "$work/zemlo.res" -O rc)

expect_eq "every resource is Danish, sublanguage default" "LANGUAGE 6, 1" \
    "$(grep '^LANGUAGE' <<<"$rc" | sort -u)"
expect_eq "version numbers" $'FILEVERSION 1, 0, 0, 0\nPRODUCTVERSION 1, 0, 0, 0' \
    "$(grep -E '^ (FILE|PRODUCT)VERSION' <<<"$rc" | sed 's/^ //')"
expect_eq "one string table, Danish in code page 1252" 'BLOCK "040604E4"' \
    "$(grep -E 'BLOCK "[0-9A-F]{8}"' <<<"$rc" | sed 's/^ *//')"
expect_eq "translation" 'VALUE "Translation", 0x406, 1252' \
    "$(grep '"Translation"' <<<"$rc" | sed 's/^ *//')"
expect_eq "the strings, all of them and nothing else" \
'VALUE "CompanyName", "Kestrin"
VALUE "FileDescription", "Sender of unsolicited messages for an amateur-radio chat service"
VALUE "FileVersion", "1.0.0.0"
VALUE "InternalName", "Zemlo by Kestrin"
VALUE "LegalTrademarks", "Zemlo by Kestrin"
VALUE "ProductName", "Zemlo by Kestrin"
VALUE "ProductVersion", "1.0.0.0"' \
    "$(grep 'VALUE "' <<<"$rc" | grep -v '"Translation"' | sed 's/^ *//' | sort)"

# In a real executable: a do-nothing entry point with the resources linked in.
printf '.globl _start\n_start:\n  ret\n' >"$work/stub.s"
if ! { windres -i "$res/zemlo.rc" -O coff -o "$work/res.o" \
    && i686-w64-mingw32-as -o "$work/stub.o" "$work/stub.s" \
    && i686-w64-mingw32-ld --subsystem windows -e _start -o "$work/stub.exe" "$work/stub.o" "$work/res.o"; }; then
    fail "cannot link the resources into a PE file"
    finish
fi
listing=$(wrestool -l "$work/stub.exe")
expect_eq "PE resources: four icon images, one icon group, one version block" \
    $'group_icon 1\nicon 4\nversion 1' \
    "$(sed -E 's/.*--type=([^ ]+).*/\1/' <<<"$listing" | sed 's/^14$/group_icon/; s/^3$/icon/; s/^16$/version/' | sort | uniq -c | awk '{print $2, $1}')"
expect_eq "PE resources are all tagged 1030" "--language=1030" \
    "$(grep -oE -- '--language=[0-9]+' <<<"$listing" | sort -u)"
wrestool -x --type=group_icon -o "$work/back.ico" "$work/stub.exe"
expect_eq "the icon in the executable is the program's icon" \
    "$(icotool -l "$res/zemlo.ico")" "$(icotool -l "$work/back.ico")"
expect_eq "the executable's version block reads back the same" \
    "$(grep 'VALUE "' <<<"$rc")" "$(windres -i "$work/stub.exe" -O rc | grep 'VALUE "')"

finish
