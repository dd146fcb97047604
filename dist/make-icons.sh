#!/bin/sh
# Remakes the PNG sizes of the icon from dist/icons/quorvel.svg. Needs rsvg-convert
# (Debian's librsvg2-bin), which nothing else needs: the PNGs are committed.
set -eu
icons="$(dirname "$0")/icons"
for size in 16 22 24 32 48 64 128 256; do
    rsvg-convert --width "$size" --height "$size" "$icons/quorvel.svg" \
        --output "$icons/quorvel-$size.png"
done
