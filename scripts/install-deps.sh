#!/usr/bin/env bash
# Installs every Debian package that building, running and testing Tarvik needs.
# Idempotent: when all packages are present it changes nothing and asks no mirror.
set -euo pipefail

PACKAGES=(
  # toolchain
  cmake ninja-build ccache g++ pkg-config make lld
  # Qt 6
  qt6-base-dev qt6-base-dev-tools qt6-declarative-dev qt6-declarative-dev-tools
  qt6-shadertools-dev qt6-qpa-plugins libqt6opengl6-dev libqt6sql6-sqlite
  qml6-module-qtquick qml6-module-qtquick-window qml6-module-qtquick-controls
  qml6-module-qtquick-templates qml6-module-qtquick-layouts qml6-module-qtquick-shapes
  qml6-module-qtqml-workerscript qml6-module-qttest qml6-module-qtquick-dialogs
  # blur of the notch's content
  qml6-module-qt5compat-graphicaleffects
  # the mascot's 3D stage
  qt6-quick3d-dev qml6-module-quick3d
  # storage
  libsqlite3-dev
  # X11 input shape, raw input events
  libxcb1-dev libxcb-shape0-dev libxcb-xinput-dev libx11-dev libx11-xcb-dev
  libxkbcommon-dev libxkbcommon-x11-dev libxcb-xkb-dev libgl-dev libegl-dev libgl1-mesa-dri
  # output volume (tests run a private server driven by pactl)
  libpulse-dev pulseaudio pulseaudio-utils
  # SVG symbols
  libqt6svg6
  # geometry
  libpolyclipping-dev
  # calendars: iCalendar files, zone data, the default calendar application
  libical-dev tzdata libglib2.0-bin xdg-utils
  # code-note highlighting; symbols are SVG
  libsource-highlight-dev libqt6svg6
  # settings window and view kit: blur, symbols, a compositor for animated windows
  qml6-module-qt5compat-graphicaleffects xcompmgr
  # the note window's export dialog
  qml6-module-qtquick-dialogs
  # tests and benchmarks
  libbenchmark-dev xvfb xauth xdotool x11-utils x11-xserver-utils imagemagick python3 xclip
  # tray: file type icons, and the font the name fitting is measured with
  adwaita-icon-theme fonts-dejavu-core
  # tray preview of PDF pages
  qt6-pdf-dev
  dbus python3-dbusmock
  # a compositing manager for the panel checks with one
  xcompmgr
  # now playing: a real player on a private bus in tests
  mpv mpv-mpris ffmpeg
  # desktop settings portal and wallpaper peers in tests
  dbus-daemon hsetroot
  # looping videos
  qt6-multimedia-dev qml6-module-qtmultimedia gstreamer1.0-plugins-base gstreamer1.0-plugins-good
  # live activities: the update item's vector animation; the Bluetooth reels (animated WebP)
  qml6-module-qt-labs-lottieqt qt6-image-formats-plugins webp
  # fuzz targets: libFuzzer and the sanitizers' runtime come with clang
  clang-14 libclang-rt-14-dev
  # the introduction checked through the accessibility tree of the running program
  python3-pyatspi at-spi2-core
  # the what's-new page's emoji
  fonts-noto-color-emoji
  # desktop entries (Nook shortcuts)
  libglib2.0-dev
  # fullscreen windows and the drag-edge barrier: a window manager peer and its tool in tests
  libxcb-xfixes0-dev openbox wmctrl
  # settings window checks: controls found over the accessibility bus; autostart entries
  # validated, listed and launched as a desktop does
  at-spi2-core python3-pyatspi desktop-file-utils dex
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "install-deps: installing ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
