#!/bin/sh
# Runs a test program in a Wayland session of its own: weston's headless back-end, with Xwayland when
# the first argument is --xwayland. The program chooses its plug-in itself, as K27 does at start-up.
# Exit 77 (skipped) when weston or the toolkit's Wayland plug-in is missing.
xwayland=
[ "$1" = --xwayland ] && { xwayland=--xwayland; shift; }
command -v weston >/dev/null 2>&1 || { echo "skipped: weston is not installed"; exit 77; }
ls /usr/lib/*/qt6/plugins/platforms/libqwayland-generic.so >/dev/null 2>&1 ||
  { echo "skipped: qt6-wayland is not installed"; exit 77; }
if [ -n "$xwayland" ]; then
  command -v Xwayland >/dev/null 2>&1 || { echo "skipped: Xwayland is not installed"; exit 77; }
fi
XDG_RUNTIME_DIR=$(mktemp -d) || exit 1
chmod 700 "$XDG_RUNTIME_DIR"
export XDG_RUNTIME_DIR
weston=
trap 'kill $weston 2>/dev/null; rm -rf "$XDG_RUNTIME_DIR"' EXIT
# Drawn (pixman) and with its debugging protocols, so that a test can take a screenshot.
weston --backend=headless-backend.so --use-pixman --debug --socket=wayland-k27 --width=1280 --height=800 \
  --idle-time=0 $xwayland >"$XDG_RUNTIME_DIR/weston.log" 2>&1 &
weston=$!
# Ready once the socket is there and, with Xwayland, once weston names its display. 30 s guards a hang.
tries=0
until [ -S "$XDG_RUNTIME_DIR/wayland-k27" ] &&
  { [ -z "$xwayland" ] || grep -q 'xserver listening on display' "$XDG_RUNTIME_DIR/weston.log"; }; do
  tries=$((tries + 1))
  if [ "$tries" -gt 600 ] || ! kill -0 "$weston" 2>/dev/null; then
    echo "weston did not start:"; cat "$XDG_RUNTIME_DIR/weston.log"; exit 1
  fi
  sleep 0.05
done
unset DISPLAY QT_QPA_PLATFORM
[ -n "$xwayland" ] && DISPLAY=$(sed -n 's/.*xserver listening on display \(:[0-9]*\).*/\1/p' \
  "$XDG_RUNTIME_DIR/weston.log" | head -1) && export DISPLAY
WAYLAND_DISPLAY=wayland-k27 XDG_SESSION_TYPE=wayland "$@"
