#!/bin/sh
# Starts K27 (the folder of the built program: $1) from a copy in a folder of its own, where its
# settings live, and passes once both of its windows have painted with K27 still running; fails when it
# exits first. 60 s guards a hang.
app=$(mktemp -d) || exit 1
k27=
trap 'kill $k27 2>/dev/null; rm -rf "$app"' EXIT
cp "$1"/K27 "$1"/*.so "$app"/ || exit 1
K27_BENCH_READY_FD=3 "$app/K27" 3>"$app/ready" &
k27=$!
tries=0
until grep -qs ready "$app/ready"; do
  tries=$((tries + 1))
  if ! kill -0 "$k27" 2>/dev/null; then
    wait "$k27"
    echo "K27 ended before its windows painted (exit $?)"; exit 1
  fi
  [ "$tries" -gt 1200 ] && { echo "K27's windows did not paint within 60 s"; exit 1; }
  sleep 0.05
done
echo "K27: both windows painted"
