#!/usr/bin/env bash
# Renders the web page's icons from the program's own screen: tools/icon.txt played
# headless, the 256 × 256 pixels around its dipole taken as they are, doubled for
# web/icon-512.png and scaled down for web/icon-192.png (ImageMagick).
# Usage: tools/render-icons.sh [EFIELD]   (default build/efield)
set -eu
cd "$(dirname "$0")/.."
efield=${1:-build/efield}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
{ cat tools/icon.txt; echo "snap screen.png"; } >"$work/icon.txt"
status=0
"$efield" --headless --script "$work/icon.txt" 2>"$work/err" || status=$?
if [ "$status" -ne 3 ]; then  # 3: the script was used up
  echo "render-icons: the icon script ended with status $status: $(cat "$work/err")" >&2
  exit 1
fi
convert "$work/screen.png" -crop 256x256+192+152 +repage -strip -scale 200% web/icon-512.png
convert "$work/screen.png" -crop 256x256+192+152 +repage -filter box -resize 192x192 -strip web/icon-192.png
echo "web/icon-512.png web/icon-192.png"
