#!/bin/sh
# Runs a test program on a private Xvfb screen with openbox managing its windows, as on a desktop.
# Exit 77 (skipped) when the tools of that desktop are missing.
for tool in Xvfb openbox xprop; do
  command -v "$tool" >/dev/null 2>&1 || { echo "skipped: $tool is not installed"; exit 77; }
done
dir=$(mktemp -d) || exit 1
wm=
trap 'kill $wm $xvfb 2>/dev/null; rm -rf "$dir"' EXIT
# The server picks a free display itself and names it once it takes connections: several of these run
# side by side, and a display chosen beforehand can be taken by another in the meantime.
: >"$dir/display"
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>>"$dir/display" 2>"$dir/xvfb.log" &
xvfb=$!
# The waits are for the event; 30 s only guards against a hang.
tries=0
until [ "$(wc -l <"$dir/display")" -ge 1 ]; do
  tries=$((tries + 1))
  if [ "$tries" -gt 600 ] || ! kill -0 "$xvfb" 2>/dev/null; then
    echo "Xvfb did not start:"; cat "$dir/xvfb.log"; exit 1
  fi
  sleep 0.05
done
DISPLAY=:$(cat "$dir/display")
export DISPLAY
openbox >"$dir/openbox.log" 2>&1 &
wm=$!
# The window manager is running once it names its check window on the root window.
tries=0
until xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"; do
  tries=$((tries + 1))
  if [ "$tries" -gt 600 ] || ! kill -0 "$wm" 2>/dev/null; then
    echo "openbox did not start:"; cat "$dir/openbox.log"; exit 1
  fi
  sleep 0.05
done
QT_QPA_PLATFORM=xcb "$@"
