#!/usr/bin/env bash
# Closing the window in the middle of a long field-line run, at the fastest pace and at the
# slowest pace the page offers: the program ends with status 0, without
# finishing the run (at 2 steps a second it would take days).
#
#   bash window_close.sh /path/to/efield
set -u

source "$(dirname "$0")/lib/window.sh"
on_virtual_display 180 "$@"

write_long_run long.txt

# Closing the window in the run, at a million steps a second and at 2 (--pace 2).
ended() { ! kill -0 "$program" 2>/dev/null; }
for pace in "--pace 1000000" "--pace 2"; do
  # shellcheck disable=SC2086  # pace is two words
  start_window --script long.txt $pace
  await_stop "the run ${pace:+at $pace}"
  sleep 0.5
  kill -0 "$program" 2>/dev/null || fail "the program ended before its window was closed ${pace:+at $pace}"
  stop_shown || fail "the run ended by itself ${pace:+at $pace}"

  # Close the window as a window manager does for its close button.
  python3 "$tools/close-window.py" "$window" || fail "could not ask the window to close"
  within "$patience" ended || fail "the program still runs $patience s after its window was closed ${pace:+at $pace}"
  wait "$program"
  status=$?
  [[ $status == 0 ]] || fail "closing the window ended the program with status $status, not 0 ${pace:+at $pace}"
done
echo "passed: the window closed in the middle of a long run, at a million steps a second and at 2, ends the program with 0"
