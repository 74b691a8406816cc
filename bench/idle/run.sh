#!/usr/bin/env bash
# run.sh BUILD_DIR [SECONDS]: CPU ticks the program uses at rest, first with the notch
# closed, then opened with the pointer resting on it. Starts tarvik on a private virtual
# display, lets it settle, then reads its CPU time (user + system clock ticks from /proc)
# at the start and the end of each window.
set -euo pipefail
bin=$1/src/app/tarvik; window=${2:-60}
tmp=$(mktemp -d); trap 'rm -rf "$tmp"' EXIT
export XDG_CONFIG_HOME=$tmp/config XDG_DATA_HOME=$tmp/data XDG_RUNTIME_DIR=$tmp/run
mkdir -p -m 700 "$XDG_RUNTIME_DIR" "$XDG_CONFIG_HOME/Tarvik"
# Past the first-run introduction, so a click opens the notch.
echo '{"intro": false}' > "$XDG_CONFIG_HOME/Tarvik/settings.json"
xvfb-run -a -s "-screen 0 1512x982x24" bash -c '
  QT_QPA_PLATFORM=xcb "$0" & pid=$!
  ticks() { awk "{print \$14 + \$15}" /proc/$pid/stat; }
  sleep 5
  xdotool mousemove 756 900; sleep 1
  a=$(ticks); sleep "$1"; b=$(ticks)
  echo "idle_cpu_ticks_over_${1}s $((b - a)) (clock ticks of $(getconf CLK_TCK)/s)"
  # Opened by a click on the notch, the pointer left resting inside it.
  xdotool mousemove 756 4; sleep 0.3; xdotool mousemove 757 6 click 1; sleep 2
  xdotool mousemove 760 60; sleep 2
  c=$(ticks); sleep "$1"; d=$(ticks)
  echo "open_at_rest_cpu_ticks_over_${1}s $((d - c)) (clock ticks of $(getconf CLK_TCK)/s)"
  kill -TERM $pid; wait $pid || true
' "$bin" "$window"
