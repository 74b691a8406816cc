#!/usr/bin/env bash
# run.sh BINARY: starts Tarvik on the current display, or on a virtual one when there is none.
set -euo pipefail
bin=$1
# The panels are built for X11 (XWayland on a Wayland session).
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-xcb}
if [ -n "${DISPLAY:-}" ]; then
  exec "$bin"
fi

echo "run: no display; starting a virtual X display (Xvfb)"
shot="$(pwd)/build/screenshot.png"
tmp=$(mktemp -d)
# Its own session, so Ctrl-C reaches Tarvik (which quits cleanly) and not the X server.
setsid Xvfb -displayfd 3 -screen 0 1512x982x24 -nolisten tcp -noreset 3>"$tmp/display" >/dev/null 2>&1 &
xvfb=$!
trap 'kill "$xvfb" 2>/dev/null; rm -rf "$tmp"' EXIT
for _ in $(seq 100); do [ -s "$tmp/display" ] && break; sleep 0.1; done
export DISPLAY=":$(cat "$tmp/display")"
# A plain backdrop, so the panels stand out in the screenshot.
xsetroot -solid "#4a6d8c" 2>/dev/null || true

"$bin" &
pid=$!
trap 'kill -TERM "$pid" 2>/dev/null' INT TERM
( sleep 4; import -window root "$shot" 2>/dev/null && echo "run: screenshot saved to $shot" ) &
# `wait` returns early when a signal arrives; wait again until Tarvik has quit.
while kill -0 "$pid" 2>/dev/null; do wait "$pid" || true; done
