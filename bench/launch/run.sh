#!/usr/bin/env bash
# run.sh BUILD_DIR [RUNS]: launch figures, median of RUNS, beside a bare Qt Quick window of the
# panel's size started the same way in the same run (runs alternate), with their ratios.
# QSG_RENDER_LOOP=basic|threaded picks the scene graph's render loop for both programs.
# START=first (default) starts as a new user, with the introduction; START=daily as every later
# login, past it. Both programs run on a session bus of their own, as in a desktop session:
# without one, the first client of the bus would wait for one to be launched.
set -euo pipefail
if [ -z "${DBUS_SESSION_BUS_ADDRESS:-}" ] && command -v dbus-run-session >/dev/null; then
  exec dbus-run-session -- "$0" "$@" 2> >(grep -v "Failed to set fd limit" >&2)
fi
bin=$1/bench/launch/bench_launch; bare=$1/bench/launch/bench_launch_bare; runs=${2:-15}
tmp=$(mktemp -d); trap 'rm -rf "$tmp"' EXIT
export XDG_CONFIG_HOME=$tmp/config XDG_DATA_HOME=$tmp/data XDG_RUNTIME_DIR=$tmp/run
mkdir -p -m 700 "$XDG_RUNTIME_DIR"
if [ "${START:-first}" = daily ]; then
  mkdir -p "$XDG_CONFIG_HOME/Tarvik" && echo '{"intro": false}' > "$XDG_CONFIG_HOME/Tarvik/settings.json"
fi
here=$(cd "$(dirname "$0")" && pwd)
median() { grep "^$2 " "$1" | awk '{print $2}' | sort -n | awk '{a[NR]=$1} END {if (NR) print a[int((NR+1)/2)]}'; }
report() {
  for key in launch_ms_since_main launch_ms_since_process_start rss_kib_after_launch panels panels_shown_ms_since_main \
             rss_kib_with_panels first_frames_ms_since_main rss_kib_at_first_frames rss_kib_at_rest; do
    grep "^$key " "$1" | awk '{print $2}' | sort -n |
      awk -v k="$key" '{a[NR]=$1} END {if (NR) print "  " k, "median", a[int((NR+1)/2)], "min", a[1], "max", a[NR]}'
  done
  for key in panels_shown_ms_since_main rss_kib_with_panels first_frames_ms_since_main rss_kib_at_first_frames rss_kib_at_rest; do
    local ours floor
    ours=$(median "$1" $key); floor=$(median "$1.bare" $key)
    [ -n "$ours" ] && [ -n "$floor" ] &&
      awk -v k=$key -v o="$ours" -v f="$floor" 'BEGIN {printf "  %s bare window median %s, ratio %.2f\n", k, f, o / f}'
  done
}
# Three screens on X: three X screens of one server, each a screen of its own to Qt.
x11screens=("-screen 0 1512x982x24" "-screen 0 1512x982x24 -screen 1 1920x1080x24 -screen 2 1280x800x24")
for n in 0 1; do
  echo "X11 (Xvfb), $([ $n = 0 ] && echo one || echo three) screen(s):"
  xvfb-run -a -s "${x11screens[$n]}" bash -c '
    for i in $(seq '"$runs"'); do QT_QPA_PLATFORM=xcb "$0"; QT_QPA_PLATFORM=xcb "$1" >&3; done' "$bin" "$bare" \
    > "$tmp/x11-$n" 3> "$tmp/x11-$n.bare"
  report "$tmp/x11-$n"
done
for n in one three; do
  echo "offscreen platform, $n screen(s):"
  for i in $(seq "$runs"); do
    QT_QPA_PLATFORM="offscreen:configfile=$here/$n-screens.json" "$bin"
    QT_QPA_PLATFORM="offscreen:configfile=$here/$n-screens.json" "$bare" >&3
  done > "$tmp/off-$n" 3> "$tmp/off-$n.bare"
  report "$tmp/off-$n"
done
