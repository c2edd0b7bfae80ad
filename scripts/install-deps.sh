#!/usr/bin/env bash
# Installs the Debian packages K27 needs to build, run and test.
# The Japanese voice for Open JTalk lives in Debian's contrib component, so it is enabled here.
set -euo pipefail

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

PACKAGES=(
  # build
  build-essential cmake ninja-build pkg-config clang libclang-rt-14-dev
  # the layout check: clang-format pinned at 14, as the tree is written
  clang-format-14
  qt6-base-dev qt6-speech-dev qt6-declarative-dev qt6-translations-l10n
  qt6-svg-dev libicu-dev libzip-dev libzxing-dev libgtest-dev libgmock-dev libbenchmark-dev
  libxcb1-dev
  # sound engine: SDL2's audio device, libsndfile (WAV), libmpg123 (MP3), fluidsynth with a GM font (MIDI),
  # libsamplerate (rate conversion)
  libsdl2-dev libsndfile1-dev libmpg123-dev libfluidsynth-dev timgm6mb-soundfont libsamplerate0-dev
  qt6-qpa-plugins
  # speech
  open-jtalk open-jtalk-mecab-naist-jdic hts-voice-nitech-jp-atr503-m001
  speech-dispatcher speech-dispatcher-espeak-ng espeak-ng pulseaudio qt6-speech-speechd-plugin
  # the sound server of Debian's GNOME desktop, which the listening tests are run against as well
  pipewire pipewire-pulse wireplumber
  # fonts
  fonts-ipafont-gothic fonts-ipafont-mincho fonts-dotgothic16 fonts-mplus
  # headless testing
  xvfb xauth dbus dbus-x11 at-spi2-core python3-pyatspi xdotool imagemagick sox libsox-fmt-mp3 strace
  # a window manager around the windows under test, and xprop to see it has started
  openbox x11-utils
  # more window managers, and xrandr to plug heads in and out under them; kwin_x11 with the frames a
  # KDE desktop draws (Breeze)
  icewm fluxbox i3-wm xfwm4 kwin-x11 kwin-style-breeze x11-xserver-utils
  # a Wayland session of the tests' own, with and without Xwayland, and the toolkit's plug-in for it
  weston xwayland qt6-wayland
  # the Debian package: icons drawn from the SVG, its checks, and the completion its test runs
  librsvg2-bin dpkg-dev lintian desktop-file-utils appstream bash-completion
)

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

enable_contrib() {
  local f=/etc/apt/sources.list.d/debian.sources
  if [ -f "$f" ] && ! grep -q contrib "$f"; then
    $SUDO sed -i 's/^Components: main$/Components: main contrib/' "$f"
  elif [ -f /etc/apt/sources.list ] && grep -q '^deb .* main$' /etc/apt/sources.list; then
    $SUDO sed -i 's/^\(deb .* main\)$/\1 contrib/' /etc/apt/sources.list
  fi
}
enable_contrib
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -q
$SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
