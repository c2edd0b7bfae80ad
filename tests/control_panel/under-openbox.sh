#!/bin/sh
# Runs a test program on a private Xvfb screen with openbox managing its windows, as on a desktop.
# Exit 77 (skipped) when the tools of that desktop are missing.
for tool in xvfb-run Xvfb openbox xprop; do
  command -v "$tool" >/dev/null 2>&1 || { echo "skipped: $tool is not installed"; exit 77; }
done
exec xvfb-run -a -s "-screen 0 1280x800x24" sh -c '
  openbox >/dev/null 2>&1 &
  wm=$!
  # The window manager is running once it names its check window on the root window.
  tries=0
  until xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"; do
    tries=$((tries + 1))
    [ "$tries" -gt 200 ] && { echo "openbox did not start"; kill $wm; exit 1; }
    sleep 0.05
  done
  QT_QPA_PLATFORM=xcb "$@"
  rc=$?
  kill $wm
  exit $rc' sh "$@"
