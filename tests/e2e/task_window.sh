#!/usr/bin/env bash
# A lesson's task in a real window on a virtual X display: the task shows in a strip under
# the screen, which stays the headless backend's picture; F8 checks, Shift+F8 asks the name
# (at every hand-in, offering the one given last) and saves the session beside the pictures, and neither key nor the name reaches the
# program; a click on the strip is no click of the program's. The session saved is graded
# by --grade as the strip showed it.
#
#   bash task_window.sh /path/to/efield
set -u
source "$(dirname "$0")/lib/window.sh"
on_virtual_display 300 "$@"

lesson=$(realpath "$tools/../examples/lessons/potential.txt")

# The picture of the window's screen part, and the strip under it.
shoot_parts() {
  import -window "$window" whole.png 2>/dev/null || return 1
  convert whole.png -crop 640x480+0+0 +repage screen.png
  convert whole.png -crop "640x$(($(identify -format %h whole.png) - 480))+0+480" +repage strip.png
}

# Wait until the strip differs from the picture in FILE (it has been redrawn), for at most
# $patience s.
strip_differs() { shoot_parts && [[ "$(compare -metric AE strip.png "$1" null: 2>&1)" != 0 ]]; }
await_strip_change() {
  within "$patience" strip_differs "$1" || fail "the strip did not change: $2"
}

# The screen part shows the headless picture NAME.png, for at most $patience s.
screen_is() { shoot_parts && [[ "$(compare -metric AE screen.png "$1.png" null: 2>&1)" == 0 ]]; }
await_screen() {
  within "$patience" screen_is "$1" ||
    fail "the screen part of the window is not $1.png: $(compare -metric AE screen.png "$1.png" null: 2>&1) pixels differ"
}

{ cat "$lesson"; echo "snap lesson.png"; } >lesson-snap.txt
"$efield" --headless --lang en --script lesson-snap.txt 2>/dev/null
{ cat "$lesson"; printf 'click 560 280\ntype -5\nkey Enter\nsnap solved.png\n'; } >solved-snap.txt
"$efield" --headless --lang en --script solved-snap.txt 2>/dev/null
[[ -s lesson.png && -s solved.png ]] || fail "the headless runs made no pictures"

mkdir shots
start_window --lang en --shots shots --script "$lesson"
await_screen lesson
height=$(identify -format %h whole.png)
(( height > 480 + 60 )) || fail "the window is $height px high: no strip for the task under the screen"
[[ "$(convert strip.png -format '%[fx:maxima]' info:)" != 0 ]] || fail "the strip shows nothing"
cp strip.png before-check.png

# A Check before any work: the strip shows the results; the program heard nothing.
xdotool key F8
await_strip_change before-check.png "after F8"
await_screen lesson
cp strip.png first-check.png

# The student's work, then a Check that passes, and a click on the strip that does nothing.
xdotool mousemove --window "$window" 560 280 click 1
xdotool type -- -5
xdotool key Return
await_screen solved
xdotool mousemove --window "$window" 300 $((height - 5)) click 1
sleep 0.5
await_screen solved
xdotool key F8
await_strip_change first-check.png "after the second F8"

# Shift+F8 asks the name in the strip; its keys go to the name, not to the program.
cp strip.png second-check.png
xdotool key shift+F8
await_strip_change second-check.png "after Shift+F8"
xdotool type "Ann 5"
xdotool key Return
within "$patience" grep -q '^saved ' window.out || fail "Shift+F8 and a name saved nothing within $patience s"
handed=$(sed -n 's/^saved //p' window.out | tail -n 1)
[[ "$handed" =~ /shots/efield-[0-9]{8}-[0-9]{6}\.txt$ ]] || fail "the session was saved as \"$handed\""
await_screen solved
grep -qx "student Ann 5" "$handed" || fail "the session handed in does not name Ann 5: $(head -n 3 "$handed")"
[[ "$(grep -c '^checked ' "$handed")" == 2 ]] || fail "the session handed in does not hold the two Checks"
grep -q 'F8' "$handed" && fail "F8 reached the program: it is in the session handed in"

# The grader finds what the second Check found.
graded=$("$efield" --grade "$lesson" "$handed" --csv --lang en | tail -n 1)
[[ "$graded" == "Ann 5,"*",graded,3,3,pass,pass,pass,"* ]] || fail "the grader says: $graded"

# The name is asked at every hand-in, the one given last offered: Enter confirms it, and
# another pupil types over it.
saved() { [[ "$(grep -c '^saved ' window.out)" == "$1" ]]; }
cp strip.png before-second.png
xdotool key shift+F8
await_strip_change before-second.png "after the second Shift+F8"
saved 1 || fail "the second Shift+F8 saved without asking the name"
xdotool key Return
within "$patience" saved 2 || fail "Enter on the name offered saved nothing within $patience s"
second=$(sed -n 's/^saved //p' window.out | tail -n 1)
[[ "$second" != "$handed" ]] && grep -qx "student Ann 5" "$second" || fail "the second hand-in went to \"$second\""
await_screen solved
cp strip.png before-third.png
xdotool key shift+F8
await_strip_change before-third.png "after the third Shift+F8"
xdotool key BackSpace BackSpace BackSpace BackSpace BackSpace
xdotool type "Bob"
xdotool key Return
within "$patience" saved 3 || fail "a name typed over the one offered saved nothing within $patience s"
third=$(sed -n 's/^saved //p' window.out | tail -n 1)
grep -qx "student Bob" "$third" || fail "the hand-in under another name carries $(grep '^student' "$third")"

python3 "$tools/close-window.py" "$window"
wait "$program"
echo "passed: the task's strip under the headless screen, F8 and Shift+F8 kept from the program, the session graded 3 of 3"
