#!/usr/bin/env bash
# Builds every fuzz/*_fuzzer.cpp with libFuzzer and sanitizers against the core sources, then runs
# all of them side by side for the given number of seconds each (0 = build only).
# Usage: fuzz/build.sh [seconds] [name-filter]
# Corpora grow in fuzz/out/corpus-<name>, logs go to fuzz/out/<name>.log, and a crashing, leaking
# or hanging input is saved as fuzz/out/<name>-crash-… (leak-…, timeout-…). Exits non-zero when
# any target found something.
set -euo pipefail
cd "$(dirname "$0")/.."
SECONDS_EACH=${1:-0}
FILTER=${2:-}
OUT=fuzz/out
OBJ=$OUT/obj
mkdir -p "$OBJ"
CXX=${FUZZ_CXX:-clang++}
QT_CFLAGS=$(pkg-config --cflags Qt6Core icu-uc)
QT_LIBS=$(pkg-config --libs Qt6Core icu-uc)
FLAGS="-std=c++20 -g -O1 -fPIC -fno-omit-frame-pointer -fsanitize=fuzzer-no-link,address,undefined
       -fno-sanitize-recover=undefined -DQT_NO_CAST_FROM_ASCII -DQT_USE_QSTRINGBUILDER -DQT_NO_KEYWORDS -Isrc $QT_CFLAGS"
LINK="-fsanitize=fuzzer,address,undefined"

# The core sources once, in parallel; each target links them.
export CXX FLAGS OBJ
find src/core -name '*.cpp' | sort | xargs -P "$(nproc)" -I{} bash -c '
  src={}; obj=$OBJ/$(echo "${src%.cpp}" | tr / _).o
  if [ ! -f "$obj" ] || [ "$src" -nt "$obj" ] || [ -n "$(find src/core -name "*.h" -newer "$obj" -print -quit)" ]; then
    # shellcheck disable=SC2086
    $CXX $FLAGS -c "$src" -o "$obj"
  fi'
CORE_OBJECTS=$(find src/core -name '*.cpp' | sort | sed -e 's/\.cpp$/.o/' -e 's|/|_|g' -e "s|^|$OBJ/|")

# A deep target (one with a fuzz/<name>.sources list) goes on to use what it read in the windows:
# it links those sources too, their Q_OBJECT headers run through moc, and Qt's widgets.
GUI_FLAGS="$FLAGS $(pkg-config --cflags Qt6Widgets)"
GUI_LIBS="$(pkg-config --libs Qt6Widgets Qt6Gui Qt6Core icu-uc fontconfig) -lZXing"
MOC=${MOC:-/usr/lib/qt6/libexec/moc}
extra_objects() {
  local list=$1 src obj
  while read -r src; do
    [[ -z "$src" || "$src" == \#* ]] && continue
    obj=$OBJ/$(echo "${src%.*}" | tr / _)
    if [[ "$src" == *.h ]]; then
      if [ ! -f "$obj.moc.o" ] || [ "$src" -nt "$obj.moc.o" ]; then
        "$MOC" -f"${src#src/}" "$src" -o "$obj.moc.cpp"
        # shellcheck disable=SC2086
        $CXX $GUI_FLAGS -c "$obj.moc.cpp" -o "$obj.moc.o"
      fi
      echo "$obj.moc.o"
    else
      if [ ! -f "$obj.o" ] || [ "$src" -nt "$obj.o" ] || [ -n "$(find src -name "*.h" -newer "$obj.o" -print -quit)" ]; then
        # shellcheck disable=SC2086
        $CXX $GUI_FLAGS -c "$src" -o "$obj.o"
      fi
      echo "$obj.o"
    fi
  done <"$list"
}

targets=()
for target in fuzz/*_fuzzer.cpp; do
  name=$(basename "$target" .cpp)
  [[ -n "$FILTER" && "$name" != *"$FILTER"* ]] && continue
  echo "== building $name"
  # A target may name sources outside the core on a line "// fuzz-sources: a.cpp b.cpp".
  extra=$(sed -n 's|^// fuzz-sources: ||p' "$target")
  sources=fuzz/${name%_fuzzer}.sources
  if [ -f "$sources" ]; then
    extra="$extra $(extra_objects "$sources")"
    # shellcheck disable=SC2086
    $CXX $GUI_FLAGS -Itools $LINK "$target" $extra $CORE_OBJECTS $GUI_LIBS -o "$OUT/$name"
  else
    # shellcheck disable=SC2086
    $CXX $FLAGS -Itools $LINK "$target" $extra $CORE_OBJECTS $QT_LIBS -o "$OUT/$name"
  fi
  targets+=("$name")
done
[ "$SECONDS_EACH" -gt 0 ] || exit 0

# Leaks are errors; Qt's and ICU's process-wide caches are not ours (fuzz/lsan.supp).
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1:strict_string_checks=1:detect_stack_use_after_return=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$PWD/fuzz/lsan.supp:print_suppressions=0}

pids=()
for name in "${targets[@]}"; do
  corpus=$OUT/corpus-$name
  mkdir -p "$corpus"
  seeds=fuzz/seeds/${name%_fuzzer}
  dict=fuzz/${name%_fuzzer}.dict
  args=(-max_total_time="$SECONDS_EACH" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1
        -artifact_prefix="$OUT/$name-" "$corpus")
  [ -f "$dict" ] && args=(-dict="$dict" "${args[@]}")
  # Extra libFuzzer flags of a target, one a line (for example a -max_len that lets a fare file
  # reach past the table's 301 rows).
  [ -f "fuzz/${name%_fuzzer}.flags" ] && mapfile -t -O "${#args[@]}" args < <(grep -v '^#' "fuzz/${name%_fuzzer}.flags")
  [ -d "$seeds" ] && args+=("$seeds")
  echo "== running $name for ${SECONDS_EACH}s (log $OUT/$name.log)"
  "$OUT/$name" "${args[@]}" >"$OUT/$name.log" 2>&1 &
  pids+=($!)
done

status=0
for i in "${!targets[@]}"; do
  name=${targets[$i]}
  if wait "${pids[$i]}"; then result=ok; else result=FAILED; status=1; fi
  runs=$(grep -a -o 'stat::number_of_executed_units: *[0-9]*' "$OUT/$name.log" | grep -o '[0-9]*$' || echo '?')
  echo "== $name: $result, $runs executions"
  [ "$result" = ok ] || grep -E 'ERROR|SUMMARY|Test unit written' "$OUT/$name.log" | head -5
done
exit $status
