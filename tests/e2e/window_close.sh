#!/usr/bin/env bash
# Closing the window in the middle of a field-line run that never ends by itself, at full
# speed and at the slowest pace the page offers: the program ends at once, within a second,
# with status 0.
#
#   bash window_close.sh /path/to/efield
set -u

source "$(dirname "$0")/lib/window.sh"
on_virtual_display 60 "$@"

write_stuck_run never_ending.txt

# Closing the window in the run, as fast as it goes and at 2 steps a second (--pace 2).
for pace in "" "--pace 2"; do
  # shellcheck disable=SC2086  # pace is no option or two words
  start_window --script never_ending.txt $pace
  await_stop "the run ${pace:+at $pace}"
  sleep 0.5
  kill -0 "$program" 2>/dev/null || fail "the program ended before its window was closed ${pace:+at $pace}"
  stop_shown || fail "the run ended by itself ${pace:+at $pace}"

  # Close the window as a window manager does for its close button.
  python3 "$tools/close-window.py" "$window" || fail "could not ask the window to close"
  for _ in $(seq 20); do
    kill -0 "$program" 2>/dev/null || break
    sleep 0.05
  done
  kill -0 "$program" 2>/dev/null && fail "the program still runs a second after its window was closed ${pace:+at $pace}"
  wait "$program"
  status=$?
  [[ $status == 0 ]] || fail "closing the window ended the program with status $status, not 0 ${pace:+at $pace}"
done
echo "passed: the window closed in the middle of a never-ending run, at full speed and at 2 steps a second, ends the program with 0"
