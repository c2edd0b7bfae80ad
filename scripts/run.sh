#!/usr/bin/env bash
# Sets up, builds and starts K27 with the demo route.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DK27_BUILD_TESTS=OFF
cmake --build build-release
if [ ! -x build-release/src/app/K27 ]; then
  echo "The simulator's windows are not built yet; the libraries and tools are."
  exit 0
fi
# A first run starts with the demo's settings (its sounds, the ticket preview); a settings file that
# is already beside K27 is the user's and is never replaced.
settings=build-release/src/app/K27.in4
if [ ! -e "$settings" ] && [ ! -L "$settings" ]; then
  build-release/tools/k27-demo-settings/k27-demo-settings --fit-screen "$settings" plain-ticket.4SP
fi
# The demo route is built into the build tree; K27 finds it through its empty (relative) data folders.
cd build-release/data/demo
exec ../../src/app/K27
