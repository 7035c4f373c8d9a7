#!/usr/bin/env bash
# The instruments in a real window on a virtual X display: F1 and F2 show the voltmeter
# and the ruler, whose line the window's title shows; probe B dragged with the mouse and
# probe A taken and put down by the keyboard's pointer follow the pointer; F10 releases a
# test charge at A, drawn at its pace under the Stop button; none of these keys reaches the
# program, and the recording (view, probe and launch lines) plays back headless to the
# window's picture; a charge dragged moves the voltmeter's reading before it is put down.
#
#   bash instruments_window.sh /path/to/efield
set -u

source "$(dirname "$0")/lib/window.sh"
on_virtual_display 120 "$@"

click() { xdotool mousemove --window "$window" "$1" "$2" click 1; }
keys() { xdotool key --delay 30 "$@"; }

start_window --record session.txt --pace 200
keys space
click 203 283
keys 5 0 Return
click 437 277
keys minus 5 0 Return
await_line session.txt "key Enter"
keys F1 F2
await_line session.txt "view ruler on"
await_title "efield*A (200, 300) φ = *ΔV = φB − φA = *AB = 240 px = 6.00 шагов сетки, 0°*"

# B dragged from its place to (400, 200) with the button held.
xdotool mousemove --window "$window" 440 300 mousedown 1
for x in 430 420 410 400; do xdotool mousemove --window "$window" "$x" $((300 - (440 - x) * 100 / 40)); sleep 0.05; done
xdotool mouseup 1
await_line session.txt "probe b 400 200"
await_title "efield*B (400, 200) φ = *"

# A taken by Enter with the keyboard's pointer, moved right by a pixel and up by two grid
# steps with Shift, put down by Enter again.
xdotool mousemove --window "$window" 200 300
keys F9
keys Return Right shift+Up shift+Up Return
await_line session.txt "probe a 201 220"
keys F9

# The test charge released at A, at its pace: the Stop button shows while it moves.
keys F10
await_stop "the test charge's run"
await_line session.txt "launch 201 220 1 1"
settled_picture
mv last.png instruments.png
await_title "efield*ушёл с экрана*"

cp session.txt upto_launch.txt
play_back upto_launch.txt played.png
[[ "$(compare -metric AE played.png instruments.png null: 2>&1)" == 0 ]] ||
  fail "the playback with the instruments differs from the window in $(compare -metric AE played.png instruments.png null: 2>&1) pixels"

# With "Move charges" on, +50 dragged from (203, 283) to (260, 330): the voltmeter reads
# the charges as the hand has them while the button is still down (φ(A) from 29.4 to 9.73).
await_title "efield*A (201, 220) φ = 29.4*"
keys F4
await_line session.txt "moving on"
xdotool mousemove --window "$window" 203 283 mousedown 1
for x in 220 240 260; do xdotool mousemove --window "$window" "$x" $((283 + (x - 203) * 47 / 57)); sleep 0.05; done
await_title "efield*A (201, 220) φ = 9.73*"
xdotool mouseup 1
await_line session.txt "move 203 283 260 330"
await_title "efield*A (201, 220) φ = 9.73*"
kill -9 "$program"
wait "$program" 2>/dev/null
! grep -q 'key F\(1\|2\|9\|10\)' session.txt || fail "an instrument's key reached the program: $(cat session.txt)"
! grep -q '^press 440 300\|^press 200 300' session.txt || fail "a press on a probe reached the program: $(cat session.txt)"
echo "passed: F1, F2 and F10 show the voltmeter and the ruler and release a test charge, the probes follow the mouse and the keyboard's pointer, the recording plays them back, and the voltmeter follows a charge dragged"
