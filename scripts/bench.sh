#!/usr/bin/env bash
# Builds K27 and its benchmarks in Release, runs every benchmark against its floor, prints the table
# and writes docs/performance.md with the figures and the machine they came from.
#   scripts/bench.sh [--quick] [--runs N] [--steps N]
# BUILD_DIR (default build-bench) names the build folder. The programs run on the offscreen platform
# plug-in, then on X11 under a virtual X server (xvfb-run); BENCH_X11=0 leaves the second run out.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${BUILD_DIR:-build-bench}
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Release -DK27_BUILD_BENCH=ON >/dev/null
cmake --build "$BUILD_DIR" --target K27 k27_bench_floor k27_bench_panel k27_bench_controls
QT_QPA_PLATFORM=offscreen python3 bench/run_bench.py --build "$BUILD_DIR" --out docs/performance.md "$@"
# The same again on X11 under a virtual X server, where flushing a window costs what it does on a desktop.
if [ "${BENCH_X11:-1}" = 1 ] && command -v xvfb-run >/dev/null; then
  echo
  echo "On X11 (Xvfb):"
  QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1280x1024x24" \
    python3 bench/run_bench.py --build "$BUILD_DIR" --out docs/performance.md --append "On X11 (Xvfb)" "$@"
fi
