#!/usr/bin/env bash
# A session in a real window on a virtual X display, driven through the X server and
# recorded with --record, played back headless: the snapshot at the end of the playback
# is the window's last picture. The session, at 1000 tracer steps a second, stops two runs
# that take seconds, one with a click on "Стоп", one with a key, and the program is killed at the end: the
# recording holds every line all the same. F12 and PrintScreen on the title screen save
# pictures into the pictures folder of a home of its own, and the program never sees them.
#
#   bash record_window.sh /path/to/efield
set -u

source "$(dirname "$0")/lib/window.sh"
on_virtual_display 300 "$@"

# The user's hand: a click at a point of the 640 × 480 picture, and keys.
click() { xdotool mousemove --window "$window" "$1" "$2" click 1; }
keys() { xdotool key --delay 30 "$@"; }

# The title screen, as the pictures of F12 and PrintScreen must show it.
echo "snap title.png" >title.txt
timeout 30 "$efield" --headless --script title.txt 2>title.err
[[ -s title.png ]] || fail "the headless run wrote no title.png: $(cat title.err)"

# A home of its own whose desktop keeps pictures in ~/Bilder.
mkdir -p home/.config
echo 'XDG_PICTURES_DIR="$HOME/Bilder"' >home/.config/user-dirs.dirs
HOME=$PWD/home XDG_CONFIG_HOME= start_window --record session.txt --pace 1000

# F12 and PrintScreen save the title screen into the pictures folder and never reach the
# program: any key of its own would end the title screen. The window's title says where.
# saved_picture N: the path of the N-th "saved" line, once it is there.
has_saved() { [[ $(grep -c '^saved ' window.out) -ge $1 ]]; }
saved_picture() {
  within "$patience" has_saved "$1"
  sed -n "s/^saved //p" window.out | sed -n "${1}p"
}
keys F12
first=$(saved_picture 1)
[[ "$first" =~ ^$PWD/home/Bilder/efield-[0-9]{8}-[0-9]{6}(-[0-9]+)?\.png$ ]] ||
  fail "F12 said \"$(cat window.out)\", not \"saved $PWD/home/Bilder/efield-….png\""
title=$(xdotool getwindowname "$window")
[[ "$title" == "saved $first" ]] || fail "after F12 the window's title is \"$title\", not \"saved $first\""
keys Print
second=$(saved_picture 2)
[[ -n "$second" && "$second" != "$first" ]] || fail "PrintScreen said \"$(cat window.out)\", no second picture"
for picture in "$first" "$second"; do
  [[ "$(compare -metric AE "$picture" title.png null: 2>&1)" == 0 ]] || fail "$picture is not the title screen"
done

keys space  # the title screen
# Two charges of +50 on one row: at this pace their run of 34 668 steps takes half a
# minute, so it goes on until it is stopped.
click 200 250
keys 5 0 Return
click 300 250
keys 5 0 Return
click 165 30  # "Линии напряженн."
sleep 1
click 600 30  # "Стоп"
sleep 0.5
click 165 30
sleep 1
keys a  # ends the run and waits in the keyboard buffer: the next prompt ignores it
sleep 0.5
click 320 400
keys 7 Return
await_line session.txt "key Enter"
settled_picture
# A few seconds on, the title names the program again: over the menu strip, with no
# probe beside the name.
xdotool mousemove --window "$window" 320 30
await_title efield
kill -9 "$program"
wait "$program" 2>/dev/null
! grep -q 'F12' session.txt || fail "F12 reached the program: $(cat session.txt)"

# Both stops came while a run was busy: each has its count of polls.
stops=$(grep -c '^wait ' session.txt)
[[ $stops -ge 2 ]] || fail "the recording has $stops waits, not one before each stop: $(cat session.txt)"
tail -c 1 session.txt | od -c | grep -q '\\n' || fail "the recording does not end with a whole line"

play_back session.txt played.png
differing=$(compare -metric AE played.png last.png null: 2>&1)
[[ "$differing" == 0 ]] || fail "the playback ends on another picture than the window: $differing pixels differ"
echo "passed: the recorded window session plays back headless to the window's last picture"
