#!/usr/bin/env bash
# Fails when a layer includes a header of a layer above it. The layers, bottom
# up, and what each may include besides the standard and system libraries:
#   base                      nothing of the project
#   random                    base
#   numerics                  base random
#   sampler                   base random numerics
#   io                        base
#   run                       base random numerics sampler io
#   extras                    the above and run
#   desktop                   the above and extras: what the two desktop
#                             programs share, free of any window toolkit
#   cli                       the above and extras
#   gui, win32                the above and desktop (not each other; win32
#                             is the desktop program for Windows)
# The testing layer (testing/, tests/, bench/, fuzz/) may include anything.
set -euo pipefail
cd "$(dirname "$0")/.."

declare -A allowed=(
  [base]="base"
  [random]="base random"
  [numerics]="base random numerics"
  [sampler]="base random numerics sampler"
  [io]="base io"
  [run]="base random numerics sampler io run"
  [extras]="base random numerics sampler io run extras"
  [desktop]="base random numerics sampler io run extras desktop"
  [cli]="base random numerics sampler io run extras cli"
  [gui]="base random numerics sampler io run extras desktop gui"
  [win32]="base random numerics sampler io run extras desktop win32"
)

status=0
for layer in "${!allowed[@]}"; do
  [ -d "$layer" ] || continue
  while IFS= read -r line; do
    file=${line%%:*}
    target=$(sed -E 's/.*#include "([^"/]+)\/.*/\1/' <<<"$line")
    if [[ " ${allowed[$layer]} " != *" $target "* ]]; then
      echo "layer violation: $line ($layer may include only: ${allowed[$layer]})" >&2
      status=1
    fi
  done < <(grep -rnE '^\s*#\s*include "[^"/]+/' "$layer" --include='*.h' --include='*.cpp' || true)
done
[ "$status" -eq 0 ] && echo "layers: every include points down"
exit "$status"
