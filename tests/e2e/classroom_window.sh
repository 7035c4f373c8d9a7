#!/usr/bin/env bash
# The window at a projector's 1024 × 768: --scale 8 is brought down to the display with one
# line saying so; in full screen the picture fills the whole display (1.6 times its size,
# not 640 × 480 in the middle) and a click lands where it points; with --pointer-keys the
# arrows and Enter place a charge where they point, through the recording, and F9 gives
# the arrows back to the program.
#
#   bash classroom_window.sh /path/to/efield
set -u

source "$(dirname "$0")/lib/window.sh"
on_virtual_display 300 "$@"

# The colour of pixel (x, y) of the whole display.
display_pixel() {
  import -window root display.png 2>/dev/null && convert display.png -format "%[pixel:p{$1,$2}]" info: 2>/dev/null
}

# Whether srgb(r,g,b) is within 8 of each channel of srgb(R,G,B): the picture brought
# down to the display blends the edges of its pixels.
near_colour() {
  awk -v a="$1" -v b="$2" 'BEGIN {
    gsub(/[^0-9,]/, "", a); gsub(/[^0-9,]/, "", b); split(a, x, ","); split(b, y, ",")
    for (i = 1; i <= 3; ++i) if (x[i] - y[i] > 8 || y[i] - x[i] > 8) exit 1
  }'
}

# Wait until display pixel (x, y) has colour, for at most $patience s.
pixel_near() { near_colour "$(display_pixel "$1" "$2")" "$3"; }
await_display_pixel() {
  within "$patience" pixel_near "$@" ||
    fail "the display's pixel ($1, $2) is $(display_pixel "$1" "$2"), not $3"
}

# --scale 8 does not fit: one line, and the window at the scale that does.
"$efield" --scale 8 >window.out 2>window.err &
program=$!
window=$(window_of --name '^efield$')
[[ -n "$window" ]] || fail "no window named efield appeared within $patience s"
size=$(xdotool getwindowgeometry "$window" | awk '/Geometry/ {print $2}')
[[ "$size" == 640x480 ]] || fail "--scale 8 on a 1024 × 768 display opened a window of $size"
[[ "$(wc -l <window.err)" == 1 ]] && grep -q -- "--scale 8 .* larger than the display's 1024 × 768; using --scale 1" window.err ||
  fail "--scale 8 on a 1024 × 768 display said: $(cat window.err)"
kill "$program"
wait "$program" 2>/dev/null

# Full screen: the title's and the main screen's picture reach every corner of the display.
echo "key Space" >start.txt
start_window --fullscreen --script start.txt --record session.txt
gray="srgb(170,170,170)"
await_display_pixel 1 766 "$gray"
await_display_pixel 1022 766 "$gray"
await_display_pixel 1022 135 "$gray"
# The charge goes to the picture's pixel under the pointer: (300, 200) is (480, 320) here.
xdotool mousemove 481 321 click 1
xdotool type 5
xdotool key Return
await_line session.txt "key Enter"
grep -qx "release 300 200" session.txt || fail "a click at (481, 321) of the full screen was recorded as: $(grep release session.txt)"
await_display_pixel 481 324 "srgb(255,85,255)"  # picture pixel (300, 202), in the marker
kill "$program"
wait "$program" 2>/dev/null

# The keyboard's pointer: from (320, 240) two pixels right and a grid step (40) down, then Enter.
start_window --pointer-keys --script start.txt --record keys.txt
await_main_screen
xdotool key --delay 30 Right Right shift+Down Return
xdotool type 7
xdotool key Return
await_line keys.txt "key Enter"
grep -qx "press 322 280" keys.txt && grep -qx "release 322 280" keys.txt ||
  fail "the arrows and Enter did not click at (322, 280): $(cat keys.txt)"
# F9: the arrows are keys of the program again (a run would stop at one).
xdotool key F9
await_title "*pointer keys off*"
xdotool key Right
await_line keys.txt "key Right"
kill "$program"
wait "$program" 2>/dev/null
echo "passed: --scale 8 is brought down with one line; full screen fills a 1024 × 768 display, clicks land where they point; the pointer keys click through the recording, and F9 gives the arrows back"
