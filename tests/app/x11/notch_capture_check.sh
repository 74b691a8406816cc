#!/usr/bin/env bash
# notch_capture_check.sh TARVIK_BINARY: the running program on a virtual display, once
# without and once with a compositing manager, a fresh settings folder with the
# introduction off. A click on the handle opens the notch; the open region's capture
# differs from the closed one, is not one flat colour, shows the desktop right beside the
# outline's corners, and draws the same outline in both runs (the glass moves inside it);
# moving away closes it again.
set -euo pipefail
bin=${1:?usage: notch_capture_check.sh TARVIK_BINARY}
work=$(mktemp -d); trap '[ -n "${KEEP:-}" ] && cp -r "$work" "$KEEP"; rm -rf "$work"' EXIT

# One run on its own display: captures of the top centre closed, open and after leaving.
# Each capture waits for the picture to settle instead of a fixed time.
cat > "$work/session.sh" <<'SESSION'
set -euo pipefail
bin=$1 comp=$2 out=$3
region=900x260+306+0
differs() { { compare -metric AE -fuzz 10% "$1" "$2" null: 2>&1 || true; } | awk '{print int($1)}'; }
shot() { import -window root -crop "$region" +repage "$1"; }
# What is not the desktop, in white: the glass's video, glow and flicker move inside it.
outline() { convert "$1" -fuzz 8% -transparent '#3366AA' -alpha extract "$2"; }
# Captures into $1 until five in a row, a second in all, draw the same outline and `$2 $1`
# holds, for at most 30 s. (On a loaded machine one frame of the first opening can stand for
# half a second.)
settle() {
  local prev=$out/prev.png still=0
  shot "$prev"; outline "$prev" "$out/prev-outline.png"
  for _ in $(seq 120); do
    sleep 0.25; shot "$1"; outline "$1" "$out/outline.png"
    if [ "$(differs "$out/prev-outline.png" "$out/outline.png")" -lt 50 ]; then still=$((still + 1)); else still=0; fi
    if [ $still -ge 4 ] && $2 "$1"; then return 0; fi
    cp "$1" "$prev"; cp "$out/outline.png" "$out/prev-outline.png"
  done
  echo "$(basename "$1"): the picture did not settle as expected" \
    "(at 5,5 and 450,3: $(convert "$1" -format '%[hex:p{5,5}] %[hex:p{450,3}]' info:);" \
    "the desktop far below: $(import -window root -crop 1x1+5+900 +repage -format '%[hex:p{0,0}]' info:))"
  tail -n 20 "$out/stderr.log"; return 1
}
opened() { [ "$(differs "$out/closed.png" "$1")" -gt 2000 ]; }
# Open with the Nook's widgets drawn: they are made at the first opening, so on a loaded
# machine the empty open notch can stand still for a while before their texts show.
lit() { convert "$1" -crop 600x100+150+40 +repage -colorspace gray -threshold 78% -format '%[fx:int(mean*w*h)]' info:; }
widgets() { opened "$1" && [ "$(lit "$1")" -gt 100 ]; }
closed() { [ "$(differs "$out/closed.png" "$1")" -lt 200 ]; }
hsetroot -solid '#3366aa' >/dev/null 2>&1
cm=""; if [ "$comp" = yes ]; then xcompmgr >/dev/null 2>&1 & cm=$!; fi
QT_QPA_PLATFORM=xcb "$bin" >"$out/stderr.log" 2>&1 & pid=$!
trap 'kill $pid 2>/dev/null || true; [ -n "$cm" ] && kill $cm 2>/dev/null || true' EXIT
# Ready once the handle is drawn with the desktop beside it; only then does the pointer move.
ready() { [ "$(convert "$1" -format '%[hex:p{5,5}] %[hex:p{450,3}]' info:)" = "3366AA 000000" ]; }
settle "$out/closed.png" ready
xdotool mousemove 756 900
settle "$out/closed.png" ready
# The handle hangs from the top centre; it opens on a click, the pointer first over it. A
# click while it opens would land on the open notch, so each waits up to 4 s for the change.
for _ in $(seq 10); do
  xdotool mousemove 756 3; sleep 0.2; xdotool click 1
  for _ in $(seq 16); do
    sleep 0.25; shot "$out/open.png"
    opened "$out/open.png" && break 2
  done
done
settle "$out/open.png" widgets
xdotool mousemove 756 900
settle "$out/left.png" closed
SESSION

for run in plain composited; do
  mkdir -p "$work/$run/config/Tarvik" "$work/$run/run"; chmod 700 "$work/$run/run"
  echo '{"intro": false}' > "$work/$run/config/Tarvik/settings.json"
  comp=no; [ $run = composited ] && comp=yes
  HOME=$work/$run XDG_CONFIG_HOME=$work/$run/config XDG_DATA_HOME=$work/$run/data \
  XDG_CACHE_HOME=$work/$run/cache XDG_RUNTIME_DIR=$work/$run/run \
    xvfb-run -a -s "-screen 0 1512x982x24 -noreset" bash "$work/session.sh" "$bin" $comp "$work/$run"
done

differs() { { compare -metric AE -fuzz 10% "$1" "$2" null: 2>&1 || true; } | awk '{print int($1)}'; }
# The desktop's #3366AA, or it darkened by at most a quarter with its hue kept.
desktop_or_shadow() {
  local r=$((16#${1:0:2})) g=$((16#${1:2:2})) b=$((16#${1:4:2}))
  awk -v r=$r -v g=$g -v b=$b 'BEGIN { k = b / 170; exit !(k >= 0.75 && k <= 1.0 && (r - 51 * k) ^ 2 < 16 && (g - 102 * k) ^ 2 < 16) }'
}
for run in plain composited; do
  d=$work/$run
  spread=$(convert "$d/open.png" -format '%[fx:standard_deviation]' info:)
  awk "BEGIN{exit !($spread > 0.02)}" || { echo "$run: the open notch is one flat colour"; exit 1; }
  # Far off, just outside both top corners, where the top bar's left tab sits beside the
  # top-left curve, and below the bottom-right corner where the pointer's hit area reaches
  # further than the outline.
  # Under a compositor our GPU glass casts its shadow there: the desktop's blue, a little darker.
  for at in 5,5 108,15 790,15 140,6 785,195 770,200; do
    beside=$(convert "$d/open.png" -format "%[hex:p{$at}]" info:)
    desktop_or_shadow "${beside:0:6}" || { echo "$run: beside the outline at $at shows $beside, not the desktop"; exit 1; }
  done
done
# Both runs draw the same outline; what moves inside it may differ, and under the compositor
# the glass's shadow darkens the desktop beside it.
for run in plain composited; do
  convert "$work/$run/open.png" \
    -fx 'sc=b/0.6667; (sc>=0.6 && sc<=1.03 && abs(r-0.2*sc)<0.035 && abs(g-0.4*sc)<0.035) ? 0 : 1' \
    "$work/$run/open-outline.png"
done
across=$(differs "$work/plain/open-outline.png" "$work/composited/open-outline.png")
[ "$across" -lt 8000 ] || { echo "open captures differ by $across pixels across the runs"; exit 1; }
echo "open region: $(differs "$work/plain/closed.png" "$work/plain/open.png") pixels changed; across runs $across"
