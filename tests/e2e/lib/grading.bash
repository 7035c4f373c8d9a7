# The pieces of the grader's checks, sourced by them: the frame of a check script
# (tests/lib/checks.bash: the folder $work, fail, end_checks), sessions handed in as the
# recorder writes them, the row of a file in the grader's table, and the events of a session
# that plays far past any time limit.

source "$(dirname "${BASH_SOURCE[0]}")/../../lib/checks.bash"

# handed NAME LESSON: a session handed in for LESSON by NAME, its events after the lesson's
# from stdin.
handed() {
  echo "# efield recording: play it back with efield --script FILE"
  printf 'student %s\n' "$1"
  grep -E '^(task|check) ' "$2"
  grep -vE '^(#|task |check |$)' "$2"
  cat
}

# row_in TABLE FILE: the row of FILE (named as the grader was given it) in the grader's
# TABLE, its blanks squeezed.
row_in() { grep -E "^[^ ].*  $2 " "$1" | sed 's/  */ /g'; }

# write_endless_events: the bound of the field lines raised to 98 000 px in the settings,
# nineteen charges of 99 placed, and their field lines drawn 4000 times over: far past any
# time limit, however fast the machine.
write_endless_events() {
  printf 'click 485 30\n'
  for _ in $(seq 96); do printf 'click 370 317\n'; done
  printf 'click 325 357\n'
  for y in 130 240 350 460; do
    for x in 100 220 340 460 580; do
      [[ "$x $y" != "580 460" ]] && printf 'click %s %s\ntype 99\nkey Enter\n' $x $y
    done
  done
  for _ in $(seq 4000); do printf 'click 165 30\n'; done
}
