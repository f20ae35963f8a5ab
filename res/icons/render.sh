#!/usr/bin/env bash
# Remakes the icon's PNGs and the Windows .ico from the two drawings: small.svg is drawn on a
# 16-pixel grid for 16 and 32 pixels, scalable.svg serves every larger size.
# Needs librsvg2-bin, imagemagick and icoutils.
set -eu
cd "$(dirname "$0")"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
for size in 16 32; do
    rsvg-convert -w $size -h $size small.svg -o "$tmp/$size.png"
    convert "$tmp/$size.png" -strip -define png:bit-depth=8 PNG32:$size.png
    # The .ico keeps the classic pair of depths per size: 16 and 256 colours.
    convert "$tmp/$size.png" -dither None -colors 16 PNG8:"$tmp/${size}_4.png"
    convert "$tmp/$size.png" -dither None -colors 256 PNG8:"$tmp/${size}_8.png"
done
for size in 48 64 128 256; do
    rsvg-convert -w $size -h $size scalable.svg -o "$tmp/$size.png"
    convert "$tmp/$size.png" -strip -define png:bit-depth=8 PNG32:$size.png
done
icotool -c -o ../zemlo.ico -b 4 "$tmp/16_4.png" -b 8 "$tmp/16_8.png" -b 4 "$tmp/32_4.png" -b 8 "$tmp/32_8.png"
