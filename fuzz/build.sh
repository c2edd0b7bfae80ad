#!/usr/bin/env bash
# Builds every fuzz target (fuzz/CMakeLists.txt) with clang, libFuzzer and sanitizers in its own
# build folder, then runs all of them side by side for the given number of seconds each (0 = build
# only).
# Usage: fuzz/build.sh [seconds] [name-filter]        K27_FUZZ_BUILD_DIR (build-fuzz)
# Corpora grow in fuzz/out/corpus-<name>, logs go to fuzz/out/<name>.log, and a crashing, leaking
# or hanging input is saved as fuzz/out/<name>-crash-… (leak-…, timeout-…). Exits non-zero when
# any target found something.
set -euo pipefail
cd "$(dirname "$0")/.."
SECONDS_EACH=${1:-0}
FILTER=${2:-}
OUT=fuzz/out
BUILD=${K27_FUZZ_BUILD_DIR:-build-fuzz}
mkdir -p "$OUT"

cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_COMPILER=clang++ \
  -DK27_FUZZ=ON -DK27_BUILD_TESTS=OFF >/dev/null
cmake --build "$BUILD" --target k27_fuzzers

targets=()
for target in fuzz/*_fuzzer.cpp; do
  name=$(basename "$target" .cpp)
  [[ -n "$FILTER" && "$name" != *"$FILTER"* ]] && continue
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
  # Extra sanitizer options of a target, in fuzz/<name>.asan (the deep targets' leak stacks pass
  # through Qt, whose frames only a slow unwind finds for fuzz/lsan.supp).
  asan=$ASAN_OPTIONS
  [ -f "fuzz/${name%_fuzzer}.asan" ] && asan=$asan:$(grep -v '^#' "fuzz/${name%_fuzzer}.asan")
  echo "== running $name for ${SECONDS_EACH}s (log $OUT/$name.log)"
  ASAN_OPTIONS=$asan "$BUILD/fuzz/$name" "${args[@]}" >"$OUT/$name.log" 2>&1 &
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
