#!/usr/bin/env bash
# Writes the HTML page of a run on the example data (ordomega-cli --html),
# renders it in a real headless browser (Debian's chromium) and keeps a
# screenshot of its first part in docs/. It also has the browser print the
# page to PDF and checks that every section reached the browser's document.
# Usage: docs/take-page-screenshot.sh [BUILD_DIR]
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
source_dir="$(dirname "$here")"
build_dir="$(cd "${1:-$source_dir/build}" && pwd)"
cli="$build_dir/cli/ordomega-cli"
data="$source_dir/examples/example_data.txt"
[ -x "$cli" ] || { echo "no ordomega-cli at $cli; build first" >&2; exit 2; }

# The browser is needed only here, not to build or test the program.
if ! command -v chromium >/dev/null 2>&1; then
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends chromium fonts-ipafont-gothic >&2
fi

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
page="$work/example.html"
# Run in the work folder on a copy, so that the page shows short paths.
mkdir "$work/examples"
cp "$data" "$work/examples/"
(cd "$work" && "$cli" --html example.html examples/example_data.txt report.txt) >/dev/null 2>"$work/stderr.txt" || {
  cat "$work/stderr.txt" >&2
  exit 1
}

# A fresh profile and no background traffic: the machine may have no
# network. The sandbox cannot start as root, so it is turned off only then.
browser=(chromium --headless --disable-gpu --disable-quic --no-first-run --disable-background-networking
         --disable-component-update --disable-sync --hide-scrollbars --user-data-dir="$work/profile")
if [ "$(id -u)" -eq 0 ]; then browser+=(--no-sandbox); fi

"${browser[@]}" --dump-dom "file://$page" >"$work/dom.html" 2>"$work/browser.log"
for id in data items omega-summary item-dropped interval-chart cutoffs posterior density diagnostics warnings; do
  grep -q "id=\"$id\"" "$work/dom.html" || { echo "the browser's document lacks #$id" >&2; exit 1; }
done

"${browser[@]}" --no-pdf-header-footer --print-to-pdf="$work/example.pdf" "file://$page" 2>>"$work/browser.log"
[ -s "$work/example.pdf" ] || { echo "the browser printed no PDF" >&2; exit 1; }

"${browser[@]}" --window-size=1000,2290 --screenshot="$here/screenshot-html-page.png" "file://$page" \
  2>>"$work/browser.log"
echo "docs/screenshot-html-page.png: $(wc -c <"$here/screenshot-html-page.png") bytes; PDF $(wc -c <"$work/example.pdf") bytes"
