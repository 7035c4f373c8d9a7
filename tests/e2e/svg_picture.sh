#!/usr/bin/env bash
# The screen as SVG: `snap FILE.svg` writes the grid, the markers and their values as
# text, the field lines as polylines and the views that are shown; rendered back at
# 640 × 480 with rsvg-convert it is the PNG of the same screen but for a few edge pixels.
#
#   bash svg_picture.sh /path/to/efield
set -u
efield=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for tool in rsvg-convert compare convert; do
  command -v $tool >/dev/null || { echo "skipped: $tool is not installed"; exit 77; }
done
fail() { echo "FAIL: $*"; exit 1; }
cd "$work" || exit 1

cat >svg.txt <<'SCRIPT'
key Space
click 200 280
type 5
key Enter
click 440 280
type -5
key Enter
click 320 200
type 3
key Enter
click 165 30
snap lines.png
snap lines.svg
view map on
view arrows on
view zeros on
snap views.png
snap views.svg
SCRIPT
timeout 60 "$efield" --headless --script svg.txt 2>err
[[ $? == 3 ]] || fail "the script did not play to its end: $(cat err)"

# The structure: the six buttons and the grid as rectangles and lines, the labels and
# values as text, one disc per charge, the lines as polylines, the map and the zero point.
count() { grep -c "$1" "$2"; }
[[ $(count '<svg ' lines.svg) == 1 && $(count '</svg>' lines.svg) == 1 ]] || fail "lines.svg is no whole SVG"
[[ $(count '<circle ' lines.svg) == 3 ]] || fail "lines.svg has $(count '<circle ' lines.svg) discs, not 3"
grep -q '>Линии</text>' lines.svg || fail "the menu's labels are not text"
grep -q 'fill="#FF55FF">3</text>' lines.svg || fail "the value 3 is not text in the marker's colour"
[[ $(count '<polyline ' lines.svg) -ge 4 ]] || fail "the field lines are not polylines"
grep -q 'stroke="#55FFFF"' lines.svg || fail "no polyline in the field lines' colour"
! grep -q '<polygon' lines.svg || fail "a zero point is drawn while the view is off"
[[ $(count '<polygon ' views.svg) == 1 ]] || fail "views.svg marks $(count '<polygon ' views.svg) zero points, not 1"
# The map's legend: φ before its bar, its marks as text (0 in the middle), in white.
grep -q 'fill="#FFFFFF">φ</text>' views.svg || fail "views.svg has no φ of the map's legend"
grep -q 'fill="#FFFFFF">0</text>' views.svg || fail "views.svg has no 0 marked on the map's legend"
! grep -q '>φ</text>' lines.svg || fail "a legend is drawn while the map is off"

# Rendered back: at most 2 % of the pixels differ (the edges of texts and of round shapes),
# beside the map's legend (in the bottom right corner, away from the charges), whose texts
# are the SVG's font's: it is blacked out in both pictures of the views.
for name in lines views; do
  rsvg-convert -w 640 -h 480 -b white $name.svg -o $name.back.png || fail "rsvg-convert cannot render $name.svg"
  [[ $name == views ]] && for picture in $name.png $name.back.png; do
    convert $picture -fill black -draw "rectangle 372,448 635,475" $picture || fail "convert cannot black out the legend"
  done
  differing=$(compare -metric AE $name.png $name.back.png null: 2>&1)
  [[ $differing =~ ^[0-9]+$ ]] || fail "compare said: $differing"
  (( differing * 100 < 640 * 480 * 2 )) || fail "$name.svg rendered differs from $name.png in $differing pixels"
  echo "$name.svg: $differing of 307200 pixels differ from $name.png"
done
# A bad name is refused with one line and status 2, and leaves nothing behind.
printf 'snap missing/folder/x.svg\n' >bad.txt
timeout 10 "$efield" --headless --script bad.txt 2>bad.err
[[ $? == 2 && $(wc -l <bad.err) == 1 ]] || fail "a snap into a missing folder: $(cat bad.err)"
echo "passed: snaps to .svg are SVG pictures that render back as the PNG"
