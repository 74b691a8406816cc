#!/usr/bin/env bash
# Makes the looping Nook wallpaper videos and the four built-in animated images into
# resources/. The output is checked in; run this again only to change their look.
# Needs ffmpeg and ImageMagick.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
videos=$root/resources/videos
gifs=$root/resources/gifs
mkdir -p "$videos" "$gifs"

# video NAME COLOURS...: soft moving gradients, played forward then backward so the loop
# has no seam. Motion JPEG in a QuickTime file decodes with the stock GStreamer and FFmpeg
# plugins alike.
video() {
  local name=$1 c0=$2 c1=$3 c2=$4 c3=$5 seed=$6
  ffmpeg -hide_banner -loglevel error -y \
    -f lavfi -i "gradients=s=480x160:r=15:d=3:c0=$c0:c1=$c1:c2=$c2:c3=$c3:n=4:speed=0.015:seed=$seed" \
    -filter_complex "[0]gblur=sigma=8,split[a][b];[b]reverse[r];[a][r]concat=n=2:v=1:a=0,format=yuvj420p" \
    -c:v mjpeg -q:v 7 -an "$videos/$name.mov"
}
video clouds 0x8fb8e8 0xf4f6fb 0x6f9bd8 0xdde6f5 7
video aurora 0x0b1f3a 0x1fd39a 0x6a3fd1 0x0e5e6f 11
video petals 0xf7c6d9 0xfbeef3 0xe58fb1 0xf2d7c4 23
video sea    0x0a3d62 0x3c9fc6 0x0d6e8a 0x8fd3e0 31

# gif NAME DRAW: 16 frames of 48 x 48 drawn by the function DRAW(frame, phase 0..1).
gif() {
  local name=$1 draw=$2 tmp
  tmp=$(mktemp -d)
  for i in $(seq 0 15); do
    "$draw" "$i" "$tmp/$(printf %02d "$i").png"
  done
  convert -delay 6 -loop 0 -dispose background "$tmp"/*.png "$gifs/$name.gif"
  rm -r "$tmp"
}
bars() { # four equaliser bars
  local i=$1 out=$2 args=()
  for b in 0 1 2 3; do
    local h
    h=$(awk -v i="$i" -v b="$b" 'BEGIN { printf "%d", 10 + 26 * (0.5 + 0.5 * sin((i / 16 + b * 0.27) * 6.2832)) }')
    args+=(-draw "roundrectangle $((6 + b * 10)),$((42 - h)) $((12 + b * 10)),42 2,2")
  done
  convert -size 48x48 xc:none -fill white "${args[@]}" "$out"
}
dot() { # a bouncing dot
  local i=$1 out=$2 y
  y=$(awk -v i="$i" 'BEGIN { s = sin(i / 16 * 3.1416); printf "%d", 38 - 28 * s }')
  convert -size 48x48 xc:none -fill white -draw "circle 24,$y 24,$((y + 6))" "$out"
}
ring() { # a turning ring with a gap
  local i=$1 out=$2 gap
  gap=$(awk -v i="$i" 'BEGIN { a = i / 16 * 6.2832; b = a + 1.9;
    printf "24,24 %.1f,%.1f %.1f,%.1f", 24 + 40 * cos(a), 24 + 40 * sin(a), 24 + 40 * cos(b), 24 + 40 * sin(b) }')
  convert -size 48x48 xc:none -fill none -stroke white -strokewidth 5 -draw "circle 24,24 24,9" \
    \( -size 48x48 xc:none -fill black -draw "polygon $gap" \) -compose DstOut -composite "$out"
}
wave() { # dots riding a travelling wave
  local i=$1 out=$2 args=()
  for x in 6 13 20 27 34 41; do
    local y
    y=$(awk -v i="$i" -v x="$x" 'BEGIN { printf "%d", 24 + 12 * sin((x / 40 + i / 16) * 6.2832) }')
    args+=(-draw "circle $x,$y $x,$((y + 3))")
  done
  convert -size 48x48 xc:none -fill white "${args[@]}" "$out"
}
gif builtinOne bars
gif builtinTwo dot
gif builtinThree ring
gif builtinFour wave
