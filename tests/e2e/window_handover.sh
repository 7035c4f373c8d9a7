#!/usr/bin/env bash
# A start script in a real window on a virtual X display hands over to the user the moment
# the user presses a key or clicks, even in a run that the script never stops: the run of
# two charges of 50 on one row, at 1000 steps a second, which takes half a minute. A real
# key (Esc) stops the run of a recorded session, whose recording then plays back headless
# to the window's picture; a real click on "Стоп" stops it in another, and a second click
# on "Выход" ends the program.
#
#   bash window_handover.sh /path/to/efield
set -u

source "$(dirname "$0")/lib/window.sh"
on_virtual_display 300 "$@"

# The start script: the run, then lines it never gets to.
write_pair_run start.txt
printf 'wait 100000000000\nkey 7\n' >>start.txt

# Start the program on the start script, with ARGS, and wait until its run is on.
start() {
  start_window --script start.txt --pace 1000 "$@"
  await_stop "the start script's run"
}

# The end of the program within $patience s, with status 0.
ended() { ! kill -0 "$program" 2>/dev/null; }
expect_exit() {
  within "$patience" ended
  kill -0 "$program" 2>/dev/null && fail "$1: the program is still running"
  wait "$program"
  local status=$?
  [[ $status == 0 ]] || fail "$1: the program ended with status $status, not 0"
}

handed_over="efield: the user's input ends the script before its line 10; the rest of it is not played"

# A key: Esc stops the run; the recording holds the script's events and the key.
start --record session.txt
xdotool key Escape
await_line window.err "$handed_over"
[[ "$(cat window.err)" == "$handed_over" ]] || fail "after Esc, stderr says: $(cat window.err)"
await_line session.txt "key Esc"
xdotool mousemove --window "$window" 60 30 click 1  # "Помощь": the program takes clicks again
await_line session.txt "release 60 30"
settled_picture
kill -9 "$program"
wait "$program" 2>/dev/null
program=
play_back session.txt played.png
differing=$(compare -metric AE played.png last.png null: 2>&1)
[[ "$differing" == 0 ]] || fail "the recording plays back to another picture than the window's: $differing pixels differ"

# A click: on "Стоп" it stops the run, and then on "Выход" it ends the program.
start
xdotool mousemove --window "$window" 600 30 click 1
await_line window.err "$handed_over"
[[ "$(cat window.err)" == "$handed_over" ]] || fail "after the click on Стоп, stderr says: $(cat window.err)"
xdotool mousemove --window "$window" 600 30 click 1
expect_exit "after the click on Выход"
echo "passed: a key and a click of the user end the start script and reach the program"
