#!/usr/bin/env bash
# Closing the window in the middle of a field-line run that never ends by itself: the
# program ends at once, within a second, with status 0.
#
#   bash window_close.sh /path/to/efield
set -u

if [[ "${1:-}" != --inside ]]; then
  source "$(dirname "$0")/lib/xvfb.bash"
  run_on_virtual_display 1024x768 60 "xdotool import" "$1"
fi

efield=$2
work=$3
tools=$4
cd "$work" || exit 1

fail() {
  echo "FAIL: $*"
  kill -9 "$program" 2>/dev/null
  sed 's/^/  efield: /' window.err
  exit 1
}

# Two charges of 50 on one row: the axis line of the first runs into the zero of the field
# midway between them and stays there, so the run goes on until it is stopped.
cat >never_ending.txt <<'EOF'
key Space
click 200 250
type 50
key Enter
click 300 250
type 50
key Enter
click 165 30
EOF
"$efield" --scale 1 --script never_ending.txt >window.out 2>window.err &
program=$!
window=$(timeout 10 xdotool search --sync --name '^efield$' | head -n 1)
[[ -n "$window" ]] || fail "no window named efield appeared within 10 s"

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
