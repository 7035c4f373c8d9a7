#!/usr/bin/env bash
# --record FILE and --force on the command line: a file that exists or cannot be written
# is refused with one line and status 2 before a window could open; without a display
# nothing is left behind; a recorded headless run plays back to the same picture.
# Usage: bash recording.sh /path/to/efield
set -u
efield=$1
source "$(dirname "${BASH_SOURCE[0]}")/../lib/checks.bash"
cd "$work" || exit 1

# run ARGS...: the program without a display (a window cannot open), with stderr in err
# and the exit status in $status.
run() {
  env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=dummy timeout 60 "$efield" "$@" >out 2>err </dev/null
  status=$?
}

# expect STATUS WORDS -- ARGS...: the run ends with STATUS and one line on stderr holding WORDS.
expect() {
  local wanted=$1 words=$2
  shift 3
  run "$@"
  [ "$status" -eq "$wanted" ] || fail "efield $* ended with $status, not $wanted ($(cat err))"
  [ "$(wc -l <err)" -eq 1 ] || fail "efield $* wrote $(wc -l <err) lines on stderr: $(cat err)"
  [[ $(cat err) == *"$words"* ]] || fail "efield $*: the message lacks '$words': $(cat err)"
}

printf 'key Space\nclick 300 200\ntype 5\nkey Enter\nclick 165 30\n' >session.txt
printf 'an old recording\n' >old.txt
mkdir folder

# Refused before any window: status 2, not the 1 of a missing display.
expect 2 "old.txt exists; add --force to overwrite it" -- --record old.txt
expect 2 "old.txt exists; add --force to overwrite it" -- --headless --script session.txt --record old.txt
[ "$(cat old.txt)" = "an old recording" ] || fail "a refused recording changed old.txt"
expect 2 "no/such/folder/r.txt: No such file or directory" -- --record no/such/folder/r.txt
expect 2 "folder: Is a directory" -- --record folder --force
expect 2 "--force goes with --record" -- --force
expect 2 "--record is given twice" -- --record a.txt --record b.txt
expect 2 "missing.txt" -- --script missing.txt --record new.txt
[ ! -e new.txt ] || fail "a refused script left new.txt behind"

# No display: the window does not open and the recording leaves the files as they were.
expect 1 "no display to open a window on" -- --record new.txt
[ ! -e new.txt ] || fail "a recording that never started left new.txt behind"
expect 1 "no display to open a window on" -- --record old.txt --force
[ "$(cat old.txt)" = "an old recording" ] || fail "a recording that never started emptied old.txt"

# A link to a file not there yet: the program removes only what it made, never the link.
mkdir lessons
ln -s lessons/monday.txt lesson.txt
expect 1 "no display to open a window on" -- --record lesson.txt --force
[ -L lesson.txt ] || fail "a recording that never started removed the link lesson.txt"
[ ! -e lessons/monday.txt ] || fail "a recording that never started left lessons/monday.txt behind"
run --headless --script session.txt --record lesson.txt
[ "$status" -eq 3 ] || fail "recording through a link ended with $status, not 3 ($(cat err))"
[ -L lesson.txt ] && [[ $(head -n 1 lessons/monday.txt) == "# efield recording"* ]] ||
  fail "the recording did not go where the link points"

# A headless run recorded, then played back: the same picture.
run --headless --script session.txt --record recorded.txt
[ "$status" -eq 3 ] || fail "the recorded run ended with $status, not 3 ($(cat err))"
[[ $(head -n 1 recorded.txt) == "# efield recording"* ]] || fail "the recording lacks its header: $(head -n 1 recorded.txt)"
run --headless --script session.txt --record old.txt --force
[ "$status" -eq 3 ] || fail "--force: the run ended with $status, not 3 ($(cat err))"
cmp -s recorded.txt old.txt || fail "--force did not overwrite old.txt with the recording: $(cat old.txt)"
printf 'snap original.png\n' >>session.txt
printf 'snap played.png\n' >>recorded.txt
run --headless --script session.txt
run --headless --script recorded.txt
[ "$status" -eq 3 ] || fail "the recording played back ended with $status, not 3 ($(cat err))"
cmp -s original.png played.png || fail "the recording played back ends on another picture"

# Two programs recording to one file: the second is refused with one line, --force or
# not, and the first records every line of its own. The first holds the file while the
# lines of 20 charges of 99 run out to the bound raised to 98 000 px, ten times over: a
# run takes well under a tenth of a second on many threads, so two runs could end before
# the second program started.
{
  printf 'key Space\nclick 485 30\n'
  for _ in $(seq 96); do printf 'click 370 317\n'; done
  printf 'click 325 357\n'
  for y in 130 240 350 460; do
    for x in 100 220 340 460 580; do printf 'click %s %s\nkey 9\nkey 9\nkey Enter\n' $x $y; done
  done
  for _ in $(seq 10); do printf 'click 165 30\n'; done
} >long.txt
timeout 60 "$efield" --headless --timeout 10 --script long.txt --record shared.txt 2>first.err &
first=$!
for _ in $(seq 500); do
  [ "$(tail -n 1 shared.txt 2>/dev/null)" = "click 165 30" ] && break
  sleep 0.02
done
expect 2 "shared.txt is being recorded by another program" -- --headless --script session.txt --record shared.txt --force
wait "$first"
status=$?
# A slow build (the thread checker's) may reach the time limit during a later run, before
# the last clicks were delivered: then the recording holds every line up to that point,
# the first click on the field lines at least.
got=$(grep -v '^#' shared.txt)
case $status in
  3) want=$(cat long.txt) ;;
  4) want=$(head -n "$(grep -c '' <<<"$got")" long.txt)
     [ "$(tail -n 1 <<<"$got")" = "click 165 30" ] || fail "the first recording, cut by its time limit, ends before the field lines: $(tail -n 1 <<<"$got")" ;;
  *) fail "the first recording ended with $status, not 3 or 4 ($(cat first.err))" ;;
esac
[ "$got" = "$want" ] || fail "the first recording lost lines to the second: $(cat shared.txt)"

end_checks "all recording checks passed"
