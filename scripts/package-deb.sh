#!/usr/bin/env bash
# Builds the Debian package of both programs: installs what is missing,
# builds in build-package/ (Release, without tests and benchmarks), runs
# cpack and prints the package's path. Install it with
#   sudo apt install ./build-package/ordomega_<version>_<architecture>.deb
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${BUILD_DIR:-build-package}

bash scripts/install-deps.sh
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DORDOMEGA_BUILD_GUI=ON -DORDOMEGA_BUILD_TESTS=OFF -DORDOMEGA_BUILD_BENCH=OFF >/dev/null
ninja -C "$BUILD_DIR" -j"${JOBS:-8}"
rm -f "$BUILD_DIR"/ordomega_*.deb
(cd "$BUILD_DIR" && cpack -G DEB) >&2
ls "$BUILD_DIR"/ordomega_*.deb
