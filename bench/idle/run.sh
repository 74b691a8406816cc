#!/usr/bin/env bash
# run.sh [--composited] [--tray] [--classic] BUILD_DIR [SECONDS]: CPU ticks and frames the
# program uses at rest, first with the notch closed, then opened with the pointer resting on
# it. Starts tarvik on a private virtual display (with a compositing manager when asked, with
# one file kept on the tray so its live activity shows beside the closed notch, in the classic
# look when asked), lets it settle, then reads its CPU time (user + system clock ticks from
# /proc) and counts the frames its render loop reports at the start and the end of each window.
# The glass look with our GPU glass (the default; TARVIK_GPU_GLASS=0 falls back to the public
# glass) may draw up to 30 frames a second open, for its moving glow, and fewer where its frames
# take long to draw (it rests twice as long as it drew); closed, or in the classic look, it draws
# none.
set -euo pipefail
comp=no; tray=no; classic=no
while [ $# -gt 0 ]; do
  case $1 in
    --composited) comp=yes; shift;;
    --tray) tray=yes; shift;;
    --classic) classic=yes; shift;;
    *) break;;
  esac
done
bin=$1/src/app/tarvik; window=${2:-60}
tmp=$(mktemp -d); trap 'rm -rf "$tmp"' EXIT
export XDG_CONFIG_HOME=$tmp/config XDG_DATA_HOME=$tmp/data XDG_RUNTIME_DIR=$tmp/run
mkdir -p -m 700 "$XDG_RUNTIME_DIR" "$XDG_CONFIG_HOME/Tarvik"
# Past the first-run introduction, so a click opens the notch.
if [ $classic = yes ]; then
  general='{\"demoMode\":false,\"showInFullscreen\":\"notchedScreens\",\"preferRoundButtons\":true,\"notchWidthFineTune\":0,\"notchHeightFineTune\":0,\"alwaysOpenNotchOnHover\":false,\"transluscent\":false,\"handleSize\":[184,8],\"transparentHandle\":false,\"disableHaptics\":false,\"enableOnNonNotchScreens\":true,\"preventUnhoverCloseWhenTyping\":true,\"lockQZWhenTyping\":false,\"preferredMediaSource\":\"systemWide\"}'
  echo "{\"intro\": false, \"generalSettings\": \"$general\"}" > "$XDG_CONFIG_HOME/Tarvik/settings.json"
else
  echo '{"intro": false}' > "$XDG_CONFIG_HOME/Tarvik/settings.json"
fi
if [ $tray = yes ]; then
  mkdir -p "$XDG_DATA_HOME/Tarvik/TrayFiles"; echo kept > "$XDG_DATA_HOME/Tarvik/TrayFiles/kept.txt"
  echo "[{\"url\":\"file://$XDG_DATA_HOME/Tarvik/TrayFiles/kept.txt\",\"addedAt\":\"2025-01-31T09:15:00Z\",\"originalName\":\"kept.txt\"}]" \
    > "$XDG_DATA_HOME/Tarvik/tray_state.json"
fi
xvfb-run -a -s "-screen 0 1512x982x24" bash -c '
  cm=""; if [ "$3" = yes ]; then xcompmgr >/dev/null 2>&1 & cm=$!; sleep 0.5; fi
  # The render loop logs every frame it draws.
  log=$2/log
  QSG_RENDER_TIMING=1 QT_QPA_PLATFORM=xcb "$0" 2>"$log" & pid=$!
  ticks() { awk "{print \$14 + \$15}" /proc/$pid/stat; }
  frames() { grep -c "frame rendered\|Frame rendered" "$log" || true; }
  sleep 5
  xdotool mousemove 756 900; sleep 1
  a=$(ticks); fa=$(frames); sleep "$1"; b=$(ticks); fb=$(frames)
  echo "idle_cpu_ticks_over_${1}s $((b - a)) (clock ticks of $(getconf CLK_TCK)/s)"
  echo "idle_frames_per_s $(awk "BEGIN{print ($fb - $fa) / $1}")"
  # Opened by a click on the notch, the pointer left resting inside it.
  xdotool mousemove 756 4; sleep 0.3; xdotool mousemove 757 6 click 1; sleep 2
  xdotool mousemove 760 60; sleep 2
  c=$(ticks); fc=$(frames); sleep "$1"; d=$(ticks); fd=$(frames)
  echo "open_at_rest_cpu_ticks_over_${1}s $((d - c)) (clock ticks of $(getconf CLK_TCK)/s)"
  echo "open_at_rest_frames_per_s $(awk "BEGIN{print ($fd - $fc) / $1}")"
  kill -TERM $pid; wait $pid || true
  [ -n "$cm" ] && kill $cm
' "$bin" "$window" "$tmp" "$comp"
