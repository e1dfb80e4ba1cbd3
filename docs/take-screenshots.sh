#!/usr/bin/env bash
# Starts the desktop program on a virtual X display with a window manager,
# drives one run on the example data (GO, the data file, the report name) and
# keeps screenshots of the main window, the open dialog and the progress
# windows in docs/. Usage: docs/take-screenshots.sh [BUILD_DIR]
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
source_dir="$(dirname "$here")"
build_dir="$(cd "${1:-$source_dir/build}" && pwd)"
program="$build_dir/gui/ordomega"
data="$source_dir/examples/example_data.txt"
[ -x "$program" ] || { echo "no desktop program at $program; build first" >&2; exit 2; }

if [ -z "${ORDOMEGA_IN_XVFB:-}" ]; then
  ORDOMEGA_IN_XVFB=1 exec xvfb-run -a -s "-screen 0 1024x768x24" "$0" "$build_dir"
fi

work=/tmp/ordomega-screenshots
mkdir -p "$work"
report="$work/example_report.txt"
rm -f "$report"
trap 'kill $(jobs -p) 2>/dev/null || true' EXIT

# Waits until a window with the given title exists and prints its id.
wait_window() {
  local id=""
  for _ in $(seq 1 200); do
    id="$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -1 || true)"
    [ -n "$id" ] && { echo "$id"; return 0; }
    sleep 0.1
  done
  echo "window '$1' did not appear" >&2
  return 1
}

shot_window() {  # window id, file: the window with its frame
  sleep 0.5
  import -frame -window "$1" "$here/$2"
}

openbox >/dev/null 2>&1 &
sleep 1
"$program" &
program_pid=$!

main="$(wait_window Form1)"
shot_window "$main" screenshot-main-window.png

xdotool windowactivate --sync "$main" key space  # GO has the focus
open="$(wait_window '入力データファイル名？')"
shot_window "$open" screenshot-open-dialog.png
xdotool windowactivate --sync "$open" key ctrl+a type --delay 5 "$data"
xdotool key Return

save="$(wait_window '出力ファイル名')"
xdotool windowactivate --sync "$save" key ctrl+a type --delay 5 "$report"
xdotool key Return

wait_window DispMessage >/dev/null
sleep 2
import -window root "$here/screenshot-progress.png"

# The four main chains each show a window of their own.
for _ in $(seq 1 600); do
  [ "$(xdotool search --onlyvisible --name '^DispMessage$' 2>/dev/null | wc -l)" -ge 4 ] && break
  sleep 0.05
done
sleep 0.3
import -window root "$here/screenshot-main-chains.png"

# The report appears when the run has ended, just before "<report> was
# saved."; dismiss that box and the program ends.
for _ in $(seq 1 1200); do
  [ -f "$report" ] && break
  sleep 0.25
done
sleep 1
import -window root "$here/screenshot-saved.png"
xdotool key Return
status=0
wait "$program_pid" || status=$?
echo "program ended with status $status; report: $(wc -l < "$report") lines"
