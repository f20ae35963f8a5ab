#!/usr/bin/env bash
# The Windows ZIP holds exactly the executable, the libraries and plugins it loads and the MinGW
# runtime, all stripped; every library a file of it imports is in the package or is one that
# Windows itself provides (as Wine's copies of them stand for it); the executable is a GUI
# program with the program's icon and version information.
# Usage: package.sh ZIP RES_DIR ICO
set -u
# shellcheck source=../desktop/checks.sh
. "$(dirname "$0")/../desktop/checks.sh"
zip=$1 res=$2 ico=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
objdump() { x86_64-w64-mingw32-objdump "$@"; }
system_dlls=/usr/lib/x86_64-linux-gnu/wine/x86_64-windows

unzip -q "$zip" -d "$work" || { fail "cannot unpack $zip"; finish; }
top=$(basename "$zip" .zip)
expect_eq "one folder named after the package" "$top" "$(ls "$work")"
dir=$work/$top
expect_eq "the files, all of them and nothing else" \
'Qt6Core.dll
Qt6Gui.dll
Qt6Widgets.dll
libgcc_s_seh-1.dll
libstdc++-6.dll
libwinpthread-1.dll
platforms/qwindows.dll
zemlo.exe' \
    "$(cd "$dir" && find . -type f | sed 's|^\./||' | LC_ALL=C sort)"

# Imports, matched without regard to case as Windows does.
imports() { objdump -p "$1" | sed -n 's/^\s*DLL Name: //p' | tr '[:upper:]' '[:lower:]'; }
shipped=$(cd "$dir" && find . -maxdepth 1 -name '*.dll' -printf '%f\n' | tr '[:upper:]' '[:lower:]' | sort)
imported=
while IFS= read -r binary; do
    name=${binary#"$dir"/}
    for dll in $(imports "$binary"); do
        imported+="$dll"$'\n'
        # api-ms-win-* names are API sets, which the Windows loader maps to its own libraries.
        if ! grep -qx "$dll" <<<"$shipped" && [ ! -e "$system_dlls/$dll" ] && [[ $dll != api-ms-win-* ]]; then
            fail "$name imports $dll, which is neither in the package nor part of Windows"
        fi
    done
    if objdump -h "$binary" | grep -q '\.debug_'; then
        fail "$name keeps debugging information"
    fi
    if [ "$(objdump -t "$binary" | grep -c '^\[')" -ne 0 ]; then
        fail "$name keeps its symbol table"
    fi
done < <(find "$dir" -type f -iname '*.exe' -o -type f -iname '*.dll')
for dll in $shipped; do
    grep -qx "$dll" <<<"$imported" || fail "$dll is shipped but nothing imports it"
done

exe=$dir/zemlo.exe
expect_eq "the executable is a Windows GUI program" "(Windows GUI)" \
    "$(objdump -p "$exe" | sed -n 's/^Subsystem\s*[0-9a-f]*\s*//p')"
listing=$(wrestool -l "$exe")
expect_eq "resources: four icon images, one icon group, one version block" \
    $'group_icon 1\nicon 4\nversion 1' \
    "$(sed -E 's/.*--type=([^ ]+).*/\1/' <<<"$listing" | sed 's/^14$/group_icon/; s/^3$/icon/; s/^16$/version/' | sort | uniq -c | awk '{print $2, $1}')"
wrestool -x --type=group_icon -o "$work/back.ico" "$exe"
expect_eq "the icon in the executable is the program's icon" "$(icotool -l "$ico")" "$(icotool -l "$work/back.ico")"
# The version block as the build made it from the project's names, read back from the executable.
made=$(x86_64-w64-mingw32-windres -I "$res" -i "$res/zemlo.rc" -O rc | grep -E 'VALUE "|VERSION ')
expect_eq "the version information in the executable is the project's" \
    "$made" "$(x86_64-w64-mingw32-windres -i "$exe" -O rc | grep -E 'VALUE "|VERSION ')"
grep -q '"ProductName", "Zemlo by Kestrin"' <<<"$made" || fail "the version information names no product"

finish
