#!/usr/bin/env bash
# Drives the Windows desktop program once under Wine on a virtual display
# (tests/windows/drive-desktop.sh, on the example data) and puts its main
# window, the open dialog, a progress window and the final message side by
# side in docs/screenshot-windows.png. Usage: docs/take-windows-screenshots.sh
# (after scripts/build-windows.sh and a Linux build in build/).
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
source_dir="$(dirname "$here")"
exe="$source_dir/build-windows/ordomega.exe"
[ -f "$exe" ] || { echo "no $exe; run scripts/build-windows.sh first" >&2; exit 2; }

work=$(mktemp -d /tmp/ordomega-windows-shots-XXXXXX)
export WINEPREFIX=$work/prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" LC_ALL=C.UTF-8
WINE=${WINE:-/usr/lib/wine/wine64}
trap '"$(dirname "$WINE")/wineserver" -k 2>/dev/null || true; rm -rf "$work"' EXIT
mkdir -p "$work/shots"
"$WINE" wineboot --init >/dev/null 2>&1

# The example's report from the Linux build is the one to match.
"$source_dir/build/cli/ordomega-cli" "$source_dir/examples/example_data.txt" "$work/expected.txt" >/dev/null 2>&1
SCREENSHOTS=$work/shots bash "$source_dir/tests/windows/drive-desktop.sh" "$exe" "$work/run" \
  "$source_dir/examples/example_data.txt" "$work/expected.txt"

montage "$work/shots/main-window.png" "$work/shots/open-dialog.png" \
        "$work/shots/progress.png" "$work/shots/saved.png" \
        -tile 2x2 -geometry +12+12 -background white "$here/screenshot-windows.png"
echo "wrote $here/screenshot-windows.png"
