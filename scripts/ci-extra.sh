#!/usr/bin/env bash
# The checks beside the plain test run: (a) the whole test suite built with address and
# undefined-behaviour sanitizers (K27_SANITIZE) and run with leak detection, then (b) every fuzz
# target built with libFuzzer and run for a minute each, side by side. Exits non-zero when anything
# fails. About 3 minutes on a 15-core machine, from scratch.
#   K27_ASAN_BUILD_DIR (build-asan)   K27_FUZZ_SECONDS (60)
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${K27_ASAN_BUILD_DIR:-build-asan}
FUZZ_SECONDS=${K27_FUZZ_SECONDS:-60}

# Full stacks (fast_unwind_on_malloc=0) so that the suppressions, which name third-party libraries
# only, can match; libspeechd's voice list makes the strstr check quadratic, hence intercept_strstr=0.
export ASAN_OPTIONS=detect_leaks=1:fast_unwind_on_malloc=0:malloc_context_size=50:intercept_strstr=0
export LSAN_OPTIONS=suppressions=$PWD/tests/lsan.supp:print_suppressions=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

echo "== sanitizer build of the test suite in $BUILD"
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DK27_SANITIZE=ON
cmake --build "$BUILD"
status=0
ctest --test-dir "$BUILD" --output-on-failure -j "$(nproc)" || status=1

echo "== fuzz targets, ${FUZZ_SECONDS} s each"
# The fuzzers use their own options (fuzz/build.sh): leaks are errors, suppressions in fuzz/lsan.supp.
unset ASAN_OPTIONS LSAN_OPTIONS UBSAN_OPTIONS
bash fuzz/build.sh "$FUZZ_SECONDS" || status=1
exit $status
