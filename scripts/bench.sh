#!/usr/bin/env bash
# Builds K27 and its benchmarks in Release, runs every benchmark against its floor, prints the table
# and writes docs/performance.md with the figures and the machine they came from.
#   scripts/bench.sh [--quick] [--runs N] [--steps N]
# BUILD_DIR (default build-bench) names the build folder; QT_QPA_PLATFORM (default offscreen) the
# platform plug-in the programs run on.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${BUILD_DIR:-build-bench}
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Release -DK27_BUILD_BENCH=ON >/dev/null
cmake --build "$BUILD_DIR" --target K27 k27_bench_bare_window k27_bench_panel k27_bench_controls
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
python3 bench/run_bench.py --build "$BUILD_DIR" --out docs/performance.md "$@"
