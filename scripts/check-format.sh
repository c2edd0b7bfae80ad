#!/usr/bin/env bash
# Every C++ file of the tree as clang-format 14 writes it (the style is .clang-format). With --fix
# the files are rewritten so; without, a file that differs fails the check and is named.
set -euo pipefail
cd "$(dirname "$0")/.."
FORMAT=clang-format-14
mapfile -t files < <(find src tests tools bench fuzz -path fuzz/out -prune -o \
  -type f \( -name '*.cpp' -o -name '*.h' \) -print | sort)
if [ "${1:-}" = --fix ]; then
  "$FORMAT" -i "${files[@]}"
else
  "$FORMAT" --dry-run --Werror "${files[@]}"
fi
