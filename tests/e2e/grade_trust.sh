#!/usr/bin/env bash
# The grader as a teacher must be able to trust it, on sessions of the field-line lesson
# that this check makes: field lines drawn whole pass, field lines stopped at once fail
# with their own line; a student line that a spreadsheet would take for a formula is text
# in the CSV, which opens with the UTF-8 mark; names with controls of the text's direction,
# escapes and wide characters keep the table's columns and reach neither table nor CSV raw;
# a renamed copy of a classmate's session is flagged, with that session, as the same work;
# an empty file, or one of blanks, is "empty".
# A lesson that draws field lines and then places a charge of its own: a submission that
# moves the lesson's click, or puts a wait before it (the click then stops the run and the
# charge is never placed), is tampered. A session that goes on after its Exit ended early:
# headless, it fails with one line and status 3; the grader says "ended early".
#
#   bash grade_trust.sh /path/to/efield
set -u
efield=$(realpath "$1")
source "$(dirname "${BASH_SOURCE[0]}")/lib/grading.bash"
lessons=$(realpath "$(dirname "$0")/../../examples/lessons")
lesson=$lessons/field.txt
cd "$work" || exit 1
# The lesson's work done: +40 at (460, 280), then the field lines.
solved=$'click 460 280\ntype 40\nkey Enter\nclick 165 30'

mkdir class
handed "Anna" "$lesson" >class/a-whole.txt <<<"$solved"
# Stop (585, 45) at the run's hundredth poll: no line is finished.
handed "Boris" "$lesson" >class/b-stopped.txt <<<"$solved"$'\nwait 100\nclick 585 45'
# A key ends the run as Stop does.
handed "Vera" "$lesson" >class/c-key.txt <<<"$solved"$'\nwait 100\nkey Space'
handed '=HYPERLINK("http://evil.example/","5")' "$lesson" >class/d-link.txt <<<"$solved"
handed '+1+1' "$lesson" >class/e-plus.txt <<<"$solved"
handed $'@SUM(1)\x1b[31m' "$lesson" >class/f-at.txt <<<"$solved"
handed $'Ева \u202Eevil\u202C' "$lesson" >class/g-bidi.txt <<<"$solved"
handed '山田太郎🙂' "$lesson" >class/h-wide.txt <<<"$solved"
# A renamed copy of Boris's session, an empty file and one of blanks only.
sed 's/^student Boris$/student Copycat/' class/b-stopped.txt >class/i-copy.txt
: >class/j-empty.txt
printf ' \n\t\n' >class/k-blank.txt

"$efield" --grade "$lesson" class --lang en >table.txt 2>grade.err || fail "--grade failed: $(cat grade.err)"
# row FILE: the table's row of FILE, its blanks squeezed.
row() { row_in table.txt "class/$1"; }
expect() {
  local got
  got=$(row "$1")
  [[ "$got" == "$2" ]] || fail "the row of $1 reads \"$got\", not \"$2\""
}
expect a-whole.txt "Anna class/a-whole.txt 5 of 5 + + + + +"
expect b-stopped.txt "Boris class/b-stopped.txt 4 of 5 + + + - +"
expect c-key.txt "Vera class/c-key.txt 4 of 5 + + + - +"
# (Boris, Vera, and the copy of Boris's session)
[[ $(grep -c '^      4: stopped before the lines were finished$' table.txt) == 3 ]] ||
  fail "the stopped runs do not say so: $(cat table.txt)"
expect g-bidi.txt 'Ева \xE2\x80\xAEevil\xE2\x80\xAC class/g-bidi.txt 5 of 5 + + + + +'
expect f-at.txt '@SUM(1)\x1B[31m class/f-at.txt 5 of 5 + + + + +'
! grep -q $'\u202E\|\x1b' table.txt || fail "a control reached the table raw"
expect j-empty.txt "- class/j-empty.txt empty: it holds no session"
expect k-blank.txt "- class/k-blank.txt empty: it holds no session"
grep -A2 '  class/i-copy.txt ' table.txt | grep -qx '      same work as class/b-stopped.txt' ||
  fail "the copy is not flagged: $(cat table.txt)"
grep -A2 '  class/b-stopped.txt ' table.txt | grep -qx '      same work as class/i-copy.txt' ||
  fail "the copied session is not flagged: $(cat table.txt)"
# The column of the files starts at the same terminal column in every row: the wide name
# takes two columns for each of its five characters.
columns=$(grep '  class/' table.txt | while IFS= read -r line; do
  before=${line%%class/*}
  printf '%s' "$before" | python3 -c 'import sys, unicodedata as u; t = sys.stdin.read(); print(sum(2 if u.east_asian_width(c) in "WF" else 1 for c in t))'
done | sort -u)
[[ "$columns" =~ ^[0-9]+$ ]] || fail "the file column moves from row to row ($columns): $(cat table.txt)"

"$efield" --grade "$lesson" class --csv --lang en >rows.csv 2>grade.err || fail "--grade --csv failed: $(cat grade.err)"
[[ "$(head -c 3 rows.csv | od -An -tx1 | tr -d ' ')" == efbbbf ]] || fail "the CSV does not open with the UTF-8 mark"
# field FILE: the CSV's first field of the row of FILE.
field() { grep ",class/$1," rows.csv | sed "s/,class\/$1,.*//"; }
[[ "$(field d-link.txt)" == "\"'=HYPERLINK(\"\"http://evil.example/\"\",\"\"5\"\")\"" ]] ||
  fail "the formula name reads $(field d-link.txt)"
[[ "$(field e-plus.txt)" == "'+1+1" ]] || fail "the name +1+1 reads $(field e-plus.txt)"
[[ "$(field f-at.txt)" == "'@SUM(1)\\x1B[31m" ]] || fail "the name @SUM reads $(field f-at.txt)"
[[ "$(field g-bidi.txt)" == 'Ева \xE2\x80\xAEevil\xE2\x80\xAC' ]] || fail "the bidi name reads $(field g-bidi.txt)"
! grep -q $'\u202E\|\x1b' rows.csv || fail "a control reached the CSV raw"
grep -q ',class/i-copy.txt,graded,.*,class/b-stopped.txt$' rows.csv || fail "the CSV has not the copy: $(grep i-copy rows.csv)"
grep -q ',class/b-stopped.txt,graded,4,5,pass,pass,pass,fail,pass,.*,stopped before the lines were finished,' rows.csv ||
  fail "the stopped run's CSV row: $(grep b-stopped rows.csv)"
# The lesson that places +5 at (300, 300) after its field lines.
cat >runs.txt <<'EOF'
task en Keep the lesson's charges.
check charges 2 20
check kept
key Space
click 160 280
type 10
key Enter
click 165 30
click 300 300
type 5
key Enter
EOF
# session NAME EDIT: a session of runs.txt handed in by NAME, its lines edited by sed's EDIT.
session() {
  { echo "# efield recording: play it back with efield --script FILE"; printf 'student %s\n' "$1"; cat runs.txt; } |
    sed -e "$2"
}
mkdir runs
session Anna '$a click 500 300\ntype 5\nkey Enter' >runs/a-kept.txt
session Boris '/^click 300 300$/i wait 100' >runs/b-waited.txt
session Vera 's/^click 160 280$/click 161 280/' >runs/c-moved.txt
session Gleb '$a click 585 45\nclick 400 400' >runs/d-after-exit.txt
"$efield" --grade runs.txt runs --lang en >runs-table.txt 2>grade.err || fail "--grade of runs failed: $(cat grade.err)"
runsrow() { row_in runs-table.txt "runs/$1"; }
[[ "$(runsrow a-kept.txt)" == "Anna runs/a-kept.txt 2 of 2 + +" ]] || fail "the kept session reads $(runsrow a-kept.txt)"
[[ "$(runsrow b-waited.txt)" == "Boris runs/b-waited.txt tampered: its line 12 differs from the lesson's line 9" ]] ||
  fail "a wait put before the lesson's click reads \"$(runsrow b-waited.txt)\""
[[ "$(runsrow c-moved.txt)" == "Vera runs/c-moved.txt tampered: its line 7 differs from the lesson's line 5" ]] ||
  fail "a moved click of the lesson reads \"$(runsrow c-moved.txt)\""
[[ "$(runsrow d-after-exit.txt)" == "Gleb runs/d-after-exit.txt ended early: the program ended at line 14; lines 15… were not played" ]] ||
  fail "a session that goes on after its Exit reads \"$(runsrow d-after-exit.txt)\""

# Headless, lines after an Exit are a failure in one line; a session that ends with its
# Exit (as every recording of one does) ends with status 0 as ever.
printf 'key Space\nclick 585 45\nsnap after.png\n' >after-exit.txt
"$efield" --headless --script after-exit.txt 2>err.txt
status=$?
[[ $status == 3 && "$(cat err.txt)" == "efield: the program ended at line 2; lines 3… were not played" ]] ||
  fail "lines after Exit: status $status, \"$(cat err.txt)\""
[[ ! -e after.png ]] || fail "the snap after Exit was written"
printf 'key Space\nclick 585 45\n' >exit.txt
"$efield" --headless --script exit.txt 2>err.txt
status=$?
[[ $status == 0 && ! -s err.txt ]] || fail "a session that ends with its Exit: status $status, \"$(cat err.txt)\""
end_checks "passed: whole and stopped runs, formulas, controls, wide names, tampered waits and clicks, lines after Exit"
