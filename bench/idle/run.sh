#!/usr/bin/env bash
# run.sh BUILD_DIR [SECONDS]: CPU ticks the program uses while idle with the notch closed.
# Starts tarvik on a private virtual display, lets it settle, then reads its CPU time
# (user + system clock ticks from /proc) at the start and the end of the window.
set -euo pipefail
bin=$1/src/app/tarvik; window=${2:-60}
tmp=$(mktemp -d); trap 'rm -rf "$tmp"' EXIT
export XDG_CONFIG_HOME=$tmp/config XDG_DATA_HOME=$tmp/data XDG_RUNTIME_DIR=$tmp/run
mkdir -p -m 700 "$XDG_RUNTIME_DIR"
xvfb-run -a -s "-screen 0 1512x982x24" bash -c '
  QT_QPA_PLATFORM=xcb "$0" & pid=$!
  ticks() { awk "{print \$14 + \$15}" /proc/$pid/stat; }
  sleep 5
  a=$(ticks); sleep "$1"; b=$(ticks)
  kill -TERM $pid; wait $pid || true
  echo "idle_cpu_ticks_over_${1}s $((b - a)) (clock ticks of $(getconf CLK_TCK)/s)"
' "$bin" "$window"
