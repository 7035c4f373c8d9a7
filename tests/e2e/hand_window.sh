#!/usr/bin/env bash
# Charges under the hand in a real window on a virtual X display: F4 turns "Move charges"
# on; a charge pressed and dragged follows the pointer (the frames show it where the pointer
# has it, the live field lines of F3 with it) and is put down at the release; Del over a
# charge removes it; a click on one asks its value anew; Ctrl+Z and Ctrl+Y undo and redo.
# The recording keeps each as a line of its own kind and plays back headless to the
# window's picture.
#
#   bash hand_window.sh /path/to/efield
set -u

source "$(dirname "$0")/lib/window.sh"
on_virtual_display 120 "$@"

click() { xdotool mousemove --window "$window" "$1" "$2" click 1; }
keys() { xdotool key --delay 30 "$@"; }

start_window --record session.txt
keys space
click 200 280
keys 5 Return
click 440 280
keys 5 Return
click 320 400
keys minus 3 Return
await_line session.txt "key Enter"
keys F3 F4
await_line session.txt "moving on"
settled_picture
mv last.png before.png
xdotool mousemove --window "$window" 200 280 mousedown 1
xdotool mousemove --window "$window" 240 250 sleep 0.1 mousemove --window "$window" 300 200
settled_picture
mv last.png dragging.png
[[ "$(compare -metric AE dragging.png before.png null: 2>&1)" != 0 ]] || fail "the window shows nothing of the charge in the hand"
xdotool mouseup 1
await_line session.txt "move 200 280 300 200"
xdotool mousemove --window "$window" 440 280
keys Delete
await_line session.txt "remove 440 280"
click 320 400
await_line session.txt "edit 320 400"
keys BackSpace 7 Return
await_line session.txt "key Enter"
keys ctrl+z
await_line session.txt "undo"
keys ctrl+y
await_line session.txt "redo"
settled_picture
mv last.png window.png
play_back session.txt played.png
[[ "$(compare -metric AE played.png window.png null: 2>&1)" == 0 ]] || fail "the playback differs from the window"
kill -9 "$program"
wait "$program" 2>/dev/null
for line in "view lines on" "moving on" "move 200 280 300 200" "remove 440 280" "edit 320 400" undo redo; do
  grep -qx "$line" session.txt || fail "the recording has no \"$line\": $(cat session.txt)"
done
! grep -q 'key \(F4\|F3\|Del\|Ctrl+z\|Ctrl+y\)' session.txt || fail "a key of the hand reached the program: $(cat session.txt)"
echo "passed: charges dragged, removed, given a value, undone and redone in the window, and the recording plays them back"
