#!/bin/sh
# Runs a test program on a private Xvfb screen with a window manager around its windows, as on a
# desktop: openbox, or the one K27_TEST_WM names (a command). K27_TEST_SCREEN sets the screen's size
# (1280x800). Exit 77 (skipped) when the tools of that desktop are missing.
wm_command=${K27_TEST_WM:-openbox}
for tool in Xvfb xprop "${wm_command%% *}"; do
  command -v "$tool" >/dev/null 2>&1 || { echo "skipped: $tool is not installed"; exit 77; }
done
dir=$(mktemp -d) || exit 1
wm=
trap 'kill $wm $xvfb 2>/dev/null; rm -rf "$dir"' EXIT
# The server picks a free display itself and names it once it takes connections: several of these run
# side by side, and a display chosen beforehand can be taken by another in the meantime. No reset
# when the last client goes, so that heads a test sets up stay.
: >"$dir/display"
Xvfb -displayfd 3 -noreset -screen 0 "${K27_TEST_SCREEN:-1280x800}x24" -nolisten tcp 3>>"$dir/display" \
  2>"$dir/xvfb.log" &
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
# A private home, so that the window manager starts with its own defaults, not the user's. kwin_x11
# without its compositor: that places and frames nothing and, drawn in software here, stalls kwin_x11
# for seconds on a busy machine.
HOME=$dir XDG_CONFIG_HOME=$dir/config KWIN_COMPOSE=N $wm_command >"$dir/wm.log" 2>&1 &
wm=$!
# The window manager is running once it names its check window on the root window.
tries=0
until xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"; do
  tries=$((tries + 1))
  if [ "$tries" -gt 600 ] || ! kill -0 "$wm" 2>/dev/null; then
    echo "$wm_command did not start:"; cat "$dir/wm.log"; exit 1
  fi
  sleep 0.05
done
QT_QPA_PLATFORM=xcb "$@"
