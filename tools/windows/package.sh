#!/usr/bin/env bash
# Makes the Windows package from a clone: installs what tools/windows/packages.txt lists and
# the machine lacks, builds Qt for Windows once per machine (tools/windows/build-qt.sh keeps it
# in a cache folder outside the repository), cross-builds the program in build-windows/ and
# makes build-windows/zemlo-VERSION-win64.zip, and the installer zemlo-VERSION-win64.exe
# beside it. Prints the packages' paths on its last lines.
set -euo pipefail
cd "$(dirname "$0")/../.."
tools/setup.sh tools/windows/packages.txt
ZEMLO_WINDOWS_QT="$(tools/windows/build-qt.sh | tail -n 1)"
export ZEMLO_WINDOWS_QT
cmake --preset windows >/dev/null
cmake --build --preset windows
(cd build-windows && cpack >/dev/null)
ls -1 "$PWD"/build-windows/zemlo-*-win64.zip "$PWD"/build-windows/zemlo-*-win64.exe 2>/dev/null
