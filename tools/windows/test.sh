#!/usr/bin/env bash
# Makes the Windows package (tools/windows/package.sh), then runs the Windows build's tests:
# the in-process tests under Wine, the package's contents, the installer, and the real program
# under Wine on a private X server, as built and as unpacked from the ZIP.
set -euo pipefail
cd "$(dirname "$0")/../.."
tools/windows/package.sh
export CTEST_PARALLEL_LEVEL="${CTEST_PARALLEL_LEVEL:-$(nproc)}"
ctest --preset windows
