#!/bin/sh
# Rebuilds dist/icons/quorvel.ico, the icon compiled into quorvel.exe, from the PNG sizes
# beside it (ImageMagick). Run it after changing the PNGs and commit the result.
set -eu
cd "$(dirname "$0")/../dist/icons"
convert quorvel-16.png quorvel-24.png quorvel-32.png quorvel-48.png quorvel-256.png quorvel.ico
