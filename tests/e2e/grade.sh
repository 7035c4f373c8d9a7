#!/usr/bin/env bash
# The grader on a class's folder that this check makes itself: sessions that pass and fail
# the potential lesson's checks, one cut off while it was written, one with a bad line, one
# whose checks or whose lesson events were changed, one of another lesson and one without a
# task, one whose field-line runs go on past the time limit, one file missing and one of 500 000 events.
# Each gets its row, in the order of their names; none stops the others; --csv says the
# same; --pictures leaves the last screen beside each graded session.
#
#   bash grade.sh /path/to/efield
set -u
for tool in compare bc; do
  command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit 77; }
done
efield=$(realpath "$1")
source "$(dirname "${BASH_SOURCE[0]}")/lib/grading.bash"
lessons=$(realpath "$(dirname "$0")/../../examples/lessons")
lesson=$lessons/potential.txt
cd "$work" || exit 1

mkdir class
handed "Anna" "$lesson" >class/a-anna.txt <<<$'click 560 280\ntype -5\nkey Enter\nchecked 3 3'
handed "Boris" "$lesson" >class/b-boris.txt <<<$'click 520 280\ntype -5\nkey Enter'
printf 'key Space\nclick 10 10 garbage\n' >class/c-broken.txt
# Cut off in the middle of its last line while it was written: it plays up to the line before.
handed "Cut" "$lesson" <<<$'click 560 280\ntype -5\nkey Enter\nchecked 3 3' | head -c -3 >class/d-cut.txt
handed "Dora" "$lesson" <<<$'click 100 100\ntype 5\nkey Enter' | sed 's/^check potential .*/check potential 440 280 = 0 ± 100/' >class/e-wider.txt
handed "Egor" "$lesson" <<<$'click 560 280\ntype -10\nkey Enter' | sed 's/^type 10$/type 20/' >class/f-moved.txt
handed "Fedor" "$lessons/field.txt" >class/g-other.txt <<<$'click 460 280\ntype 40\nkey Enter'
printf '# efield recording: play it back with efield --script FILE\nkey Space\nclick 300 300\n' >class/h-plain.txt
# The field lines of the lesson's charge and nineteen of 99 run far past the time limit.
write_endless_events | handed "Gleb" "$lesson" >class/i-endless.txt
{ handed "Huge" "$lesson" </dev/null; for _ in $(seq 499995); do echo "click 5 70"; done; } >class/j-huge.txt
# Each character of a type line is an event.
events=$(awk '/^type / { n += length($0) - 5; next } !/^(#|task |check |student )/ { n++ } END { print n }' class/j-huge.txt)
[[ "$events" == 500000 ]] || fail "the huge session has $events events, not 500000"

start=$(date +%s.%N)
# The limit leaves the session of 500 000 events time to end also in a slow build (the
# thread checker's takes some 4 s for it).
"$efield" --grade "$lesson" class class/k-missing.txt --timeout 15 --pictures --lang en >table.txt 2>grade.err
status=$?
seconds=$(echo "$(date +%s.%N) - $start" | bc)
[[ $status == 0 ]] || fail "--grade ended with status $status: $(cat grade.err)"
[[ ! -s grade.err ]] || fail "--grade wrote on stderr: $(cat grade.err)"

# row FILE: the table's row of FILE.
row() { row_in table.txt "class/$1"; }
expect() {
  local got
  got=$(row "$1")
  [[ "$got" == $2 ]] || fail "the row of $1 reads \"$got\", not \"$2\""
}
expect a-anna.txt "Anna class/a-anna.txt 3 of 3 + + +"
expect b-boris.txt "Boris class/b-boris.txt 2 of 3 + - +"
grep -qx '      2: φ at (440, 280) is -1.042; wanted 0 ± 0.1' table.txt || fail "Boris's failed check has not its line of why"
expect c-broken.txt '- class/c-broken.txt broken: line 2: extra argument "garbage"'
expect d-cut.txt "Cut class/d-cut.txt 3 of 3 + + +"
grep -q "note: the recording was cut off (line 21 is cut off)" table.txt || fail "the cut session has no note: $(cat table.txt)"
expect e-wider.txt "Dora class/e-wider.txt tampered: its checks differ from the lesson's"
expect f-moved.txt "Egor class/f-moved.txt tampered: its line 16 differs from the lesson's line 23"
expect g-other.txt "Fedor class/g-other.txt other lesson: its task is another one"
expect h-plain.txt "- class/h-plain.txt other lesson: it holds no task"
expect i-endless.txt "Gleb class/i-endless.txt unfinished: *"
expect j-huge.txt "Huge class/j-huge.txt 1 of 3 - - +"
[[ "$(row k-missing.txt)" == "- class/k-missing.txt unreadable: No such file or directory" ]] ||
  fail "the missing file's row reads \"$(row k-missing.txt)\""
[[ "$(grep -c '  class/' table.txt)" == 11 ]] || fail "not one row for each of the 11 sessions: $(cat table.txt)"

# The last screen of a graded session beside it: the one the headless backend shows.
{ cat class/a-anna.txt; echo "snap anna-played.png"; } >anna-played.txt
"$efield" --headless --lang en --script anna-played.txt 2>/dev/null
[[ "$(compare -metric AE class/a-anna.png anna-played.png null: 2>&1)" == 0 ]] ||
  fail "class/a-anna.png is not the last screen of the session"
[[ ! -e class/c-broken.png && ! -e class/e-wider.png ]] || fail "a session that was not graded has a picture"

# The same rows as comma-separated values.
"$efield" --grade "$lesson" class/a-anna.txt class/b-boris.txt class/c-broken.txt --csv --lang en >rows.csv ||
  fail "--grade --csv failed"
[[ "$(sed -n 2p rows.csv)" == 'Anna,class/a-anna.txt,graded,3,3,pass,pass,pass,charges placed: 2; wanted 2 to 20,"φ at (440, 280) is 0; wanted 0 ± 0.1",charges of the lesson in place: 1,1,' ]] ||
  fail "the CSV row of Anna reads $(sed -n 2p rows.csv)"
[[ "$(sed -n 4p rows.csv)" == ',class/c-broken.txt,"broken: line 2: extra argument ""garbage""",,,,,,,,,0,' ]] ||
  fail "the CSV row of the broken session reads $(sed -n 4p rows.csv)"

# A lesson without checks, or none at all, is one line and status 2.
"$efield" --grade class/h-plain.txt class/a-anna.txt >/dev/null 2>err.txt
[[ $? == 2 && "$(cat err.txt)" == "efield: class/h-plain.txt: the lesson sets no checks to grade" ]] ||
  fail "a lesson without checks: $(cat err.txt)"
"$efield" --grade "$lesson" >/dev/null 2>err.txt
[[ $? == 2 && "$(cat err.txt)" == "efield: --grade LESSON needs the sessions to grade after it" ]] || fail "no sessions: $(cat err.txt)"
end_checks "passed: 11 sessions graded in $seconds s, each with its row"
