#!/usr/bin/env bash
# run.sh BINARY: starts Tarvik on the current display, or on a virtual one when there is none.
set -euo pipefail
bin=$1
if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  exec "$bin"
fi
echo "run: no display; starting a virtual X display (Xvfb)"
shot="$(pwd)/build/screenshot.png"
exec xvfb-run -a -s "-screen 0 1512x982x24" bash -c '
  "$0" & pid=$!
  trap "kill -TERM $pid 2>/dev/null; wait $pid" INT TERM
  ( sleep 4; import -window root "$1" 2>/dev/null && echo "run: screenshot saved to $1" ) &
  wait $pid
' "$bin" "$shot"
