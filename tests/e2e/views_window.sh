#!/usr/bin/env bash
# The views in a real window on a virtual X display: F5, F6 and F7 show the arrows, the
# map and the zero points over the screen, and never reach the program; the recording
# keeps each toggle as a `view` line and plays back headless to the window's picture;
# taken away again, the window shows the program's own picture; Shift+F12 saves an SVG.
#
#   bash views_window.sh /path/to/efield
set -u

source "$(dirname "$0")/lib/window.sh"
on_virtual_display 300 "$@"

click() { xdotool mousemove --window "$window" "$1" "$2" click 1; }
keys() { xdotool key --delay 30 "$@"; }

mkdir -p shots
start_window --record session.txt --shots shots
keys space
click 200 280
keys 5 Return
click 440 280
keys 5 Return
click 320 400
keys minus 3 Return
await_line session.txt "key Enter"
settled_picture
mv last.png plain.png
keys F5 F6 F7
await_line session.txt "view zeros on"
settled_picture
mv last.png views.png
[[ "$(compare -metric AE views.png plain.png null: 2>&1)" != 0 ]] || fail "F5, F6 and F7 changed nothing in the window"
keys shift+F12
within "$patience" grep -q '^saved .*\.svg$' window.out
svg=$(sed -n 's/^saved //p' window.out | tail -n 1)
[[ "$svg" == "$PWD"/shots/efield-*.svg ]] || fail "Shift+F12 said \"$(cat window.out)\", not saved …/shots/efield-….svg"
grep -q '<svg' "$svg" || fail "$svg is no SVG picture"

cp session.txt upto_views.txt
play_back upto_views.txt played.png
[[ "$(compare -metric AE played.png views.png null: 2>&1)" == 0 ]] || fail "the playback with the views differs from the window"

keys F5 F6 F7
await_line session.txt "view zeros off"
settled_picture
[[ "$(compare -metric AE last.png plain.png null: 2>&1)" == 0 ]] || fail "with the views taken away the window is not the program's picture"
kill -9 "$program"
wait "$program" 2>/dev/null
! grep -q 'key F[567]' session.txt || fail "a view key reached the program: $(cat session.txt)"
[[ $(grep -c '^view ' session.txt) == 6 ]] || fail "the recording does not hold the six toggles: $(cat session.txt)"
echo "passed: F5, F6 and F7 show and take away the views in the window, and the recording plays them back"
