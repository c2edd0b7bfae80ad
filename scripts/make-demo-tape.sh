#!/usr/bin/env bash
# Makes an announcement file (NNtp.csv) from its UTF-8 source: CP932 text with CR LF line ends,
# as K27 reads it. Fails on any character CP932 cannot hold.
# Usage: make-demo-tape.sh IN-utf8.csv OUTtp.csv
set -euo pipefail
[ $# -eq 2 ] || { echo "usage: $0 IN-utf8.csv OUTtp.csv" >&2; exit 2; }
tmp="$2.tmp.$$"
trap 'rm -f "$tmp"' EXIT
sed -e 's/\r$//' -e 's/$/\r/' "$1" | iconv -f UTF-8 -t CP932 >"$tmp"
mv "$tmp" "$2"
