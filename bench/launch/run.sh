#!/usr/bin/env bash
# run.sh BUILD_DIR [RUNS]: launch figures on one virtual screen, median of RUNS.
set -euo pipefail
bin=$1/bench/launch/bench_launch; runs=${2:-15}
tmp=$(mktemp -d); trap 'rm -rf "$tmp"' EXIT
export XDG_CONFIG_HOME=$tmp/config XDG_DATA_HOME=$tmp/data XDG_RUNTIME_DIR=$tmp/run
mkdir -p -m 700 "$XDG_RUNTIME_DIR"
here=$(cd "$(dirname "$0")" && pwd)
report() {
  for key in launch_ms_since_main launch_ms_since_process_start rss_kib_after_launch panels panels_shown_ms_since_main rss_kib_with_panels; do
    grep "^$key " "$1" | awk '{print $2}' | sort -n |
      awk -v k="$key" '{a[NR]=$1} END {if (NR) print "  " k, "median", a[int((NR+1)/2)], "min", a[1], "max", a[NR]}'
  done
}
echo "X11 (Xvfb), one screen:"
xvfb-run -a -s "-screen 0 1512x982x24" bash -c '
  for i in $(seq '"$runs"'); do QT_QPA_PLATFORM=xcb "$0"; done' "$bin" > "$tmp/x11"
report "$tmp/x11"
for n in one three; do
  echo "offscreen platform, $n screen(s):"
  for i in $(seq "$runs"); do
    QT_QPA_PLATFORM="offscreen:configfile=$here/$n-screens.json" "$bin"
  done > "$tmp/off-$n"
  report "$tmp/off-$n"
done
