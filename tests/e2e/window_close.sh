#!/usr/bin/env bash
# Closing the window in the middle of a field-line run that never ends by itself: the
# program ends at once, within a second, with status 0.
#
#   bash window_close.sh /path/to/efield
set -u

source "$(dirname "$0")/lib/window.sh"
on_virtual_display 60 "$@"

write_stuck_run never_ending.txt
start_window --script never_ending.txt

# The run is on when the Exit button has turned into the red Stop button.
stop_shown() {
  import -window "$window" shot.png 2>/dev/null &&
    [[ "$(convert shot.png -format '%[pixel:p{550,15}]' info: 2>/dev/null)" == "srgb(170,0,0)" ]]
}
for _ in $(seq 100); do
  stop_shown && break
  sleep 0.1
done
stop_shown || fail "the Stop button did not appear within 10 s"
sleep 0.5
kill -0 "$program" 2>/dev/null || fail "the program ended before its window was closed"
stop_shown || fail "the run ended by itself"

# Close the window as a window manager does for its close button.
python3 "$tools/close-window.py" "$window" || fail "could not ask the window to close"
for _ in $(seq 20); do
  kill -0 "$program" 2>/dev/null || break
  sleep 0.05
done
kill -0 "$program" 2>/dev/null && fail "the program still runs a second after its window was closed"
wait "$program"
status=$?
[[ $status == 0 ]] || fail "closing the window ended the program with status $status, not 0"
echo "passed: the window closed in the middle of a never-ending run ends the program with 0"
