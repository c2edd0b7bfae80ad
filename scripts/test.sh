#!/usr/bin/env bash
# Sets up, builds and runs every test, headless: the test suite, the same suite built with address
# and undefined-behaviour sanitizers, and a minute of each fuzz target. Exits non-zero when anything
# fails.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/check-format.sh
BUILD=${K27_BUILD_DIR:-build}
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Debug ${K27_CMAKE_ARGS:-}
cmake --build "$BUILD"
ctest --test-dir "$BUILD" --output-on-failure -j "$(nproc)"
bash scripts/ci-extra.sh
