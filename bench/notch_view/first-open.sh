#!/usr/bin/env bash
# first-open.sh BUILD_DIR [RUNS]: the longest frame of the notch's first opening, median of RUNS
# (5 by default), each run a fresh start on a private virtual display (fresh XDG folders, past
# the introduction): the program starts, stands still for 5 s with the pointer away, then a
# click on the handle opens the notch; the frames its render loop reports over the next 4 s
# are read. Also reported: the frames drawn between the start's settling and the click (the
# glass's warm-up draws there), and the frames of 10 s at rest after the notch closed again.
# Pass the environment to measure: TARVIK_GPU_GLASS=0 for the public glass, LP_NUM_THREADS for
# llvmpipe's rasteriser threads.
set -euo pipefail
bin=$1/src/app/tarvik; runs=${2:-5}
tmp=$(mktemp -d); trap 'rm -rf "$tmp"' EXIT
for i in $(seq "$runs"); do
  home=$tmp/$i; mkdir -p "$home/config/Tarvik" "$home/data" "$home/cache"; mkdir -m 700 "$home/run"
  echo '{"intro": false}' > "$home/config/Tarvik/settings.json"
  HOME=$home XDG_CONFIG_HOME=$home/config XDG_DATA_HOME=$home/data XDG_CACHE_HOME=$home/cache XDG_RUNTIME_DIR=$home/run \
  xvfb-run -a -s "-screen 0 1512x982x24 -noreset" bash -c '
    xdotool mousemove 756 900
    start=$(date +%s.%N)
    QSG_RENDER_TIMING=1 QT_QPA_PLATFORM=xcb QT_MESSAGE_PATTERN="%{time process} %{message}" "$0" 2>"$1/log" & pid=$!
    sleep 5
    xdotool mousemove 756 4; sleep 0.3; xdotool mousemove 757 6
    echo "$(date +%s.%N) $start" > "$1/click"; xdotool click 1; sleep 4
    xdotool mousemove 760 900; sleep 4
    a=$(grep -c "syncAndRender: start" "$1/log" || true); sleep 10; b=$(grep -c "syncAndRender: start" "$1/log" || true)
    echo $((b - a)) > "$1/rest"
    kill -TERM $pid; wait $pid || true
  ' "$bin" "$home"
  read -r click start < "$home/click"
  at=$(awk -v c="$click" -v s="$start" 'BEGIN {print c - s}')
  # Frames end where their line is written: the opening's are those ending after the click.
  awk -v at="$at" '/frame rendered in/ { t = $1 + 0; ms = $0; sub(/.*rendered in /, "", ms); ms += 0
      if (t > at - 0.05 && t < at + 4 && ms > open) open = ms
      if (t > 1.2 && t < at - 0.45) { settled++; settledMs += ms } }
    END { printf "%d %d %d\n", open, settled, settledMs }' "$home/log" > "$home/figures"
  read -r open settled settledMs < "$home/figures"
  echo "run $i: first opening's longest frame $open ms; before the click $settled frames ($settledMs ms); at rest after $(cat "$home/rest") frames"
  echo "$open" >> "$tmp/open"
done
sort -n "$tmp/open" | awk '{a[NR] = $1} END {print "first_open_longest_frame_ms median " a[int((NR + 1) / 2)] " min " a[1] " max " a[NR]}'
