#!/usr/bin/env bash
# The main job: installs what is missing, builds ordomega-cli, analyses the
# example data set and shows the report (converted from Shift_JIS to UTF-8).
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${BUILD_DIR:-build}

bash scripts/install-deps.sh
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
ninja -C "$BUILD_DIR" -j8 ordomega-cli
"$BUILD_DIR/cli/ordomega-cli" examples/example_data.txt "$BUILD_DIR/example_report.txt"
echo
iconv -f CP932 -t UTF-8 "$BUILD_DIR/example_report.txt"
