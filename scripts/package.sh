#!/usr/bin/env bash
# Builds the Debian package build-release/k27_<version>_<arch>.deb from a Release build made with
# Debian's hardening flags, and checks it with lintian. Install it with
#   sudo apt-get install ./build-release/k27_*.deb
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
ldflags=$(dpkg-buildflags --get LDFLAGS)
cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DK27_BUILD_TESTS=OFF \
  -DCMAKE_CXX_FLAGS="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)" \
  -DCMAKE_EXE_LINKER_FLAGS="$ldflags" -DCMAKE_SHARED_LINKER_FLAGS="$ldflags" \
  -DCMAKE_MODULE_LINKER_FLAGS="$ldflags"
cmake --build build-release
rm -f build-release/k27_*.deb
(cd build-release && cpack -G DEB)
lintian --fail-on error,warning build-release/k27_*.deb
ls build-release/k27_*.deb
