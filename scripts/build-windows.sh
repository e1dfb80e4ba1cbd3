#!/usr/bin/env bash
# Cross-builds both programs for 64-bit Windows with mingw-w64: installs what
# is missing, then builds build-windows/ordomega-cli.exe (the command line)
# and build-windows/ordomega.exe (the desktop program). Both carry their
# runtime libraries inside and need nothing else on Windows 10 or 11.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${BUILD_DIR:-build-windows}
case "$BUILD_DIR" in
  /*) programs_dir=$BUILD_DIR ;;
  *) programs_dir=$PWD/$BUILD_DIR ;;
esac

bash scripts/install-deps.sh windows
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
  -DCMAKE_RUNTIME_OUTPUT_DIRECTORY="$programs_dir" \
  -DORDOMEGA_BUILD_TESTS=OFF -DORDOMEGA_BUILD_BENCH=OFF -DORDOMEGA_BUILD_GUI=OFF
ninja -C "$BUILD_DIR" -j"${BUILD_JOBS:-6}"
ls -l "$BUILD_DIR"/*.exe
