#!/usr/bin/env bash
# Builds every fuzz/*_fuzzer.cpp with libFuzzer and sanitizers against the core sources, then runs each
# for the given number of seconds (0 = build only). Usage: fuzz/build.sh [seconds] [name-filter]
set -euo pipefail
cd "$(dirname "$0")/.."
SECONDS_EACH=${1:-0}
FILTER=${2:-}
OUT=fuzz/out
mkdir -p "$OUT"
QT_FLAGS=$(pkg-config --cflags --libs Qt6Core icu-uc)
FLAGS=(-std=c++20 -g -O1 -fPIC -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined
       -DQT_NO_CAST_FROM_ASCII -DQT_NO_KEYWORDS -Isrc)
CORE_SOURCES=$(find src/core -name '*.cpp' | sort)
for target in fuzz/*_fuzzer.cpp; do
  name=$(basename "$target" .cpp)
  [[ -n "$FILTER" && "$name" != *"$FILTER"* ]] && continue
  echo "== $name"
  # shellcheck disable=SC2086
  clang++ "${FLAGS[@]}" "$target" $CORE_SOURCES $QT_FLAGS -o "$OUT/$name"
  if [ "$SECONDS_EACH" -gt 0 ]; then
    corpus="$OUT/corpus-$name"
    mkdir -p "$corpus"
    seeds="fuzz/seeds/${name%_fuzzer}"
    "$OUT/$name" -max_total_time="$SECONDS_EACH" -print_final_stats=1 "$corpus" $( [ -d "$seeds" ] && echo "$seeds" )
  fi
done
