#!/bin/sh
# Starts the built Quorvel; on a machine without a display, on a virtual X server.
set -eu
bin="$(dirname "$0")/../build/bin/quorvel"
if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
    exec "$bin" "$@"
fi
echo "No graphical display: starting Quorvel on a virtual X server (Xvfb)."
exec xvfb-run -a "$bin" "$@"
