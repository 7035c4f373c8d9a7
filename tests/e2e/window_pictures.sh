#!/usr/bin/env bash
# Pictures of the window in hostile places: two windows saving into one folder at the same
# moment each keep every picture they say they saved; a folder whose name holds terminal
# commands is named escaped, on the terminal and in the title; a stdout whose reader has
# gone never ends the window, which says so once on stderr.
#
#   bash window_pictures.sh /path/to/efield
set -u

source "$(dirname "$0")/lib/window.sh"
on_virtual_display 400 "$@"

# start_in FOLDER OUT ERR: a window saving its pictures in FOLDER, stdout to OUT and stderr
# to ERR; sets program and window (the newest window named efield).
start_in() {
  local before
  before=$(xdotool search --name '^efield$' 2>/dev/null | sort)
  "$efield" --scale 1 --shots "$1" >"$2" 2>"$3" &
  program=$!
  for _ in $(seq $((patience * 10))); do
    window=$(comm -13 <(echo "$before") <(xdotool search --name '^efield$' 2>/dev/null | sort) | head -n 1)
    [[ -n "$window" ]] && return 0
    sleep 0.1
  done
  fail "no new window named efield appeared within $patience s"
}

# has_saved FILE N: whether FILE has at least N "saved" lines.
has_saved() { [[ $(grep -c '^saved ' "$1") -ge $2 ]]; }

# await_count FILE N: wait until FILE has N "saved" lines, for at most $patience s.
await_count() {
  within "$patience" has_saved "$1" "$2" ||
    fail "$1 has $(grep -c '^saved ' "$1") \"saved\" lines, not $2: $(cat "$1")"
}

# Two windows, ten F12 each, all at once, into one folder: twenty pictures, twenty names.
mkdir shared
start_in shared first.out first.err
first=$program first_window=$window
start_in shared second.out second.err
second=$program second_window=$window
# Each window takes its next picture key once it has said where the last picture went, and
# the keys take turns, F12 and PrintScreen. The keys sent to a window carry no time of their
# own, so a release still unread when the same key's next press arrives reads as that key
# held down, and a held key's repeats save nothing; a press of the other key never does.
# The two windows still save side by side, in the same seconds.
pressing=()
for target in "$first_window:first.out" "$second_window:second.out"; do
  (for n in $(seq 10); do
    if ((n % 2)); then key=F12; else key=Print; fi
    xdotool key --window "${target%%:*}" "$key"
    within "$patience" has_saved "${target#*:}" "$n"
  done) &
  pressing+=($!)
done
wait "${pressing[@]}"
await_count first.out 10
await_count second.out 10
said=$(cat first.out second.out | sed -n 's/^saved //p' | sort -u | wc -l)
[[ $said == 20 ]] || fail "the two windows named $said pictures, not 20: $(cat first.out second.out)"
kept=$(find shared -name 'efield-*.png' | wc -l)
[[ $kept == 20 ]] || fail "the folder holds $kept pictures, not the 20 saved: $(ls shared)"
[[ -z "$(find shared ! -name 'efield-*.png' -type f)" ]] || fail "left in the folder: $(ls -A shared)"
kill -9 "$first" "$second"
wait "$first" "$second" 2>/dev/null

# A folder named with the commands that retitle a terminal and turn its text red.
hostile=$'shots\e]0;owned\a\e[31m'
mkdir "$hostile"
start_in "$hostile" hostile.out hostile.err
xdotool key --window "$window" F12
await_count hostile.out 1
shown='shots\x1B]0;owned\x07\x1B[31m'
line=$(head -n 1 hostile.out)
! LC_ALL=C grep -q $'\e' hostile.out || fail "the saved line holds raw escape characters"
[[ "$line" == "saved $PWD/$shown/efield-"*.png ]] || fail "the saved line reads \"$line\", not the folder as \"$shown\""
title=$(xdotool getwindowname "$window")
[[ "$title" == "${line}" ]] || fail "the title reads \"$title\", not \"$line\""
[[ $(find "$hostile" -name 'efield-*.png' | wc -l) == 1 ]] || fail "no picture in the folder: $(ls -A "$hostile")"
kill -9 "$program"
wait "$program" 2>/dev/null

# pictures_in FOLDER N: whether FOLDER holds at least N pictures.
pictures_in() { [[ $(find "$1" -name 'efield-*.png' | wc -l) -ge $2 ]]; }

# Stdout into a pipe whose reader has gone: every F12 still saves, the program goes on and
# says once that its stdout is gone.
mkdir piped
"$efield" --scale 1 --shots piped > >(exec head -c 0) 2>piped.err &
program=$!
window=$(window_of --name '^efield$')
[[ -n "$window" ]] || fail "no window for the closed pipe within $patience s"
sleep 0.5  # the pipe's reader has ended by now
for picture in 1 2 3; do
  if ((picture % 2)); then key=F12; else key=Print; fi  # the keys take turns, as above
  xdotool key --window "$window" "$key"
  within "$patience" pictures_in piped "$picture"
done
sleep 0.5
kill -0 "$program" 2>/dev/null || { wait "$program"; fail "a closed stdout ended the window with status $?"; }
[[ $(find piped -name 'efield-*.png' | wc -l) == 3 ]] || fail "with stdout closed, $(ls piped | wc -l) pictures of 3"
[[ "$(cat piped.err)" == "efield: standard output: Broken pipe; the window's title names the pictures saved" ]] ||
  fail "with stdout closed, stderr says: $(cat piped.err)"
[[ "$(xdotool getwindowname "$window")" == "saved $PWD/piped/efield-"*.png ]] || fail "the title does not name the picture"
kill -9 "$program"
wait "$program" 2>/dev/null
echo "passed: two windows saving at once keep every picture, a hostile folder name is escaped, a closed stdout ends nothing"
