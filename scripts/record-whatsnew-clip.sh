#!/usr/bin/env bash
# record-whatsnew-clip.sh BINARY [OUT]
# Records the what's-new page's to-do clip from the program itself: on a private virtual
# display with a fresh home, a task is typed into the open Nook's to-do list while ffmpeg
# films the notch. Writes a short H.264 loop
# (default resources/videos/whatsnew-todo.mp4).
set -euo pipefail
bin=${1:?usage: record-whatsnew-clip.sh BINARY [OUT]}
out=${2:-$(cd "$(dirname "$0")/.." && pwd)/resources/videos/whatsnew-todo.mp4}
for t in Xvfb xdotool ffmpeg hsetroot python3; do command -v $t >/dev/null || { echo "missing $t"; exit 2; }; done

home=$(mktemp -d)
export HOME=$home XDG_CONFIG_HOME=$home/config XDG_DATA_HOME=$home/data XDG_CACHE_HOME=$home/cache XDG_RUNTIME_DIR=$home/run
mkdir -p "$XDG_CONFIG_HOME/Tarvik" "$XDG_RUNTIME_DIR"; chmod 700 "$XDG_RUNTIME_DIR"
# The Nook with the to-do list alone, the classic look, no introduction.
python3 - "$XDG_CONFIG_HOME/Tarvik/settings.json" <<'PY'
import json, sys
nook = {"enabled": True, "enabledWidgets": ["todoList"], "showDividers": True, "size": {"height": {"value": 2},
        "width": {"value": 11}}, "wallpaper": "none", "wallpaperBlur": 4.0, "widgetsPadding": 12.0}
json.dump({"intro": False,
           "nookSettings": json.dumps(nook, sort_keys=True, separators=(",", ":"))}, open(sys.argv[1], "w"))
PY

Xvfb -displayfd 3 -screen 0 1512x982x24 -nolisten tcp -noreset 3>"$home/display" >/dev/null 2>&1 & xvfb=$!
for _ in $(seq 100); do [ -s "$home/display" ] && break; sleep 0.1; done
export DISPLAY=":$(cat "$home/display")"
hsetroot -solid '#1c2b44' >/dev/null 2>&1 || true
QT_QPA_PLATFORM=xcb "$bin" >"$home/stderr.log" 2>&1 & pid=$!
rec=""
cleanup() { [ -n "$rec" ] && kill "$rec" 2>/dev/null; kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null; kill "$xvfb" 2>/dev/null; rm -rf "$home"; }
trap cleanup EXIT
sleep 5
# The open Nook: the to-do list's column under the notch.
xdotool mousemove 756 4; sleep 0.4; xdotool mousemove 757 6 click 1; sleep 1.2
raw=$home/raw.mp4
ffmpeg -loglevel error -y -f x11grab -draw_mouse 0 -framerate 30 -video_size 500x240 -i "$DISPLAY+506,0" -t 7 \
       -c:v libx264 -preset veryfast -crf 18 -pix_fmt yuv420p "$raw" & rec=$!
sleep 0.6
# The list's plus turns into the new task's row; a task typed in lands in the list.
xdotool mousemove 822 121 click 1; sleep 0.8
xdotool type --delay 60 "Book the flights"; sleep 0.3; xdotool key Return
wait "$rec"; rec=""
# Loops in the page: a short fade at either end hides the seam.
ffmpeg -loglevel error -y -i "$raw" -vf "scale=500:240,fade=t=in:st=0:d=0.3,fade=t=out:st=6.6:d=0.4" \
       -c:v libx264 -preset slow -crf 24 -pix_fmt yuv420p -movflags +faststart -an "$out"
echo "wrote $out"
