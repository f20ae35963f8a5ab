#!/usr/bin/env bash
# The Windows icon holds exactly four images: 16 and 32 pixels, each in 16 and in 256 colours.
# Usage: icon_file.sh ICO
set -u
# shellcheck source=checks.sh
. "$(dirname "$0")/checks.sh"
expect_eq "images of $1" \
'--icon --index=1 --width=16 --height=16 --bit-depth=4 --palette-size=16
--icon --index=2 --width=16 --height=16 --bit-depth=8 --palette-size=256
--icon --index=3 --width=32 --height=32 --bit-depth=4 --palette-size=16
--icon --index=4 --width=32 --height=32 --bit-depth=8 --palette-size=256' \
    "$(icotool -l "$1")"
finish
