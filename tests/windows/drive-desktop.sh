#!/usr/bin/env bash
# Drives the Windows desktop program once, as a user would, under Wine on a
# virtual display (Xvfb with a window manager): GO, the data file typed into
# the open dialog, a report name without extension typed into the save
# dialog, the progress windows, the message "... was saved.", OK, and the
# end of the program with exit status 0. The report must be the golden one
# (after its first line, which holds the Windows path).
#
#   bash tests/windows/drive-desktop.sh ORDOMEGA_EXE WORK_FOLDER [DATA_FILE GOLDEN_REPORT]
#
# Needs WINEPREFIX (and WINEDEBUG) set by the caller. With SCREENSHOTS set to
# a folder, a picture of every step is kept there.
set -euo pipefail
exe=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
work=$2
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
data_source=${3:-$source_dir/tests/data/golden_k3.txt}
golden=${4:-$source_dir/tests/data/golden_k3_report.txt}
WINE=${WINE:-/usr/lib/wine/wine64}
mkdir -p "$work"
work=$(cd "$work" && pwd)
cp "$data_source" "$work/data.txt"
rm -f "$work/report.txt"

# A Windows path for a Linux one: Wine shows the Linux root as drive Z:.
windows_path() { printf 'Z:%s' "${1//\//\\}"; }

fail() {
    echo "desktop drive: $*" >&2
    [ -n "${SCREENSHOTS:-}" ] && import -display "$DISPLAY" -window root "$SCREENSHOTS/failure.png" 2>/dev/null
    exit 1
}

# A picture of the window $2 with its frame (default: the whole screen).
shot() {
    [ -n "${SCREENSHOTS:-}" ] || return 0
    sleep 0.5
    if [ -n "${2:-}" ]; then
        import -display "$DISPLAY" -frame -window "$2" "$SCREENSHOTS/$1.png"
    else
        import -display "$DISPLAY" -window root "$SCREENSHOTS/$1.png"
    fi
}

# Looks up to $2 seconds for a window whose title matches $1; prints its id,
# or fails (status 1) when there is none by then.
find_window() {
    local id
    for _ in $(seq $(($2 * 10))); do
        id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -1 || true)
        if [ -n "$id" ]; then
            echo "$id"
            return 0
        fi
        sleep 0.1
    done
    return 1
}

# Waits up to $2 seconds for a window whose title matches $1; prints its id.
wait_window() {
    find_window "$1" "$2" || fail "no window \"$1\" within $2 s"
}

# A display of our own.
for n in $(seq 90 130); do
    [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] || break
done
export DISPLAY=:$n
Xvfb "$DISPLAY" -screen 0 1024x768x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb=$!
program=""
cleanup() {
    [ -n "$program" ] && kill "$program" 2>/dev/null
    kill "$xvfb" 2>/dev/null || true
    wait 2>/dev/null || true
}
trap cleanup EXIT
for _ in $(seq 50); do xdotool getdisplaygeometry >/dev/null 2>&1 && break; sleep 0.1; done
openbox >"$work/openbox.log" 2>&1 &

# Started in the data file's folder, where the open dialog then looks first.
(cd "$work" && exec "$WINE" "$exe") >"$work/program.log" 2>&1 &
program=$!

form=$(wait_window '^Form1$' 180)
shot main-window "$form"
# GO has the focus. A window that has just appeared may not take keys yet,
# and on a busy machine Wine may be slow to open its first dialog, so GO is
# pressed again while no open dialog has come; while the dialog is open the
# main window is disabled, and a space that reaches the dialog itself is
# replaced with the file name below.
open_dialog=""
for attempt in 1 2 3; do
    xdotool windowactivate --sync "$form" >/dev/null 2>&1 || xdotool windowfocus --sync "$form" || true
    xdotool key --window "$form" space
    open_dialog=$(find_window '入力データファイル名？' 30) && break
    echo "desktop drive: no open dialog 30 s after GO press $attempt" >&2
done
[ -n "$open_dialog" ] || fail "no window \"入力データファイル名？\" after three presses of GO"
shot open-dialog "$open_dialog"
xdotool windowactivate --sync "$open_dialog" >/dev/null 2>&1 || true
xdotool key ctrl+a
xdotool type --delay 5 "$(windows_path "$work/data.txt")"
xdotool key Return

save_dialog=$(wait_window '出力ファイル名' 30)
shot save-dialog "$save_dialog"
xdotool windowactivate --sync "$save_dialog" >/dev/null 2>&1 || true
xdotool type --delay 5 "$(windows_path "$work/report")"  # ".txt" is added
xdotool key Return

progress=$(wait_window '^DispMessage$' 30)
sleep 1  # a few texts
shot progress "$progress"

# The report is saved before the message says so.
for _ in $(seq 1200); do
    [ -f "$work/report.txt" ] && break
    kill -0 "$program" 2>/dev/null || fail "the program ended before saving the report"
    sleep 0.1
done
[ -f "$work/report.txt" ] || fail "no report within 120 s"
sleep 1
shot saved "$(xdotool getactivewindow 2>/dev/null || true)"
xdotool key Return  # OK

for _ in $(seq 300); do
    kill -0 "$program" 2>/dev/null || break
    sleep 0.1
done
kill -0 "$program" 2>/dev/null && fail "the program did not end after the message"
status=0
wait "$program" || status=$?
program=""
[ "$status" -eq 0 ] || fail "exit status $status"

expected_first="Input data file...$(windows_path "$work/data.txt")"
actual_first=$(head -1 "$work/report.txt" | tr -d '\r')
[ "$actual_first" = "$expected_first" ] || fail "first line \"$actual_first\", expected \"$expected_first\""
cmp <(tail -n +2 "$work/report.txt") <(tail -n +2 "$golden") || fail "the report differs from $golden"
echo "desktop program: GO, both dialogs, progress, saved report identical to $(basename "$golden"), exit 0"
