#!/usr/bin/env bash
# Full screen on an X server without a window manager, where nobody carries out a
# request for full screen: F11 makes the window cover the whole display, with the whole
# picture in it at twice its size, clicks land where they point, and Alt+Enter puts the
# window back where it was; --fullscreen starts that way.
#
#   bash fullscreen_bare.sh /path/to/efield
set -u

source "$(dirname "$0")/lib/xvfb.bash"
if [[ "${1:-}" != --inside ]]; then
  # 1280 × 960 holds the picture at exactly twice its size.
  run_on_virtual_display 1280x960 300 "xdotool import compare" "$1"
fi

efield=$2
cd "$3" || exit 1

fail() {
  echo "FAIL: $*"
  [[ -n "${program:-}" ]] && kill "$program" 2>/dev/null
  [[ -s window.err ]] && sed 's/^/  efield: /' window.err
  exit 1
}

# The window's position and size as "X,Y WxH".
geometry() {
  xdotool getwindowgeometry "$window" | awk '/Position/ {p = $2} /Geometry/ {g = $2} END {print p " " g}'
}

# Wait until the window has the geometry given, for at most $patience s.
geometry_is() { [[ "$(geometry)" == "$1" ]]; }
await_geometry() {
  within "$patience" geometry_is "$1" ||
    fail "the window is at $(geometry), not $1"
}

# Wait until the whole display, halved, shows expected.png, for at most $patience s.
await_display() {
  local differs=-
  for _ in $(seq $((patience * 5))); do
    import -window root display.png 2>/dev/null && convert display.png -sample 640x480 halved.png &&
      differs=$(compare -metric AE halved.png "$1" null: 2>&1)
    [[ "$differs" == 0 ]] && return 0
    sleep 0.2
  done
  fail "the display does not show $1 at twice its size: $differs pixels differ"
}

# Wait until the window shows expected.png, for at most $patience s.
await_window() {
  local differs=-
  for _ in $(seq $((patience * 5))); do
    import -window "$window" window.png 2>/dev/null && differs=$(compare -metric AE window.png "$1" null: 2>&1)
    [[ "$differs" == 0 ]] && return 0
    sleep 0.2
  done
  fail "back in the window, the window does not show $1: $differs pixels differ"
}

# The same input played headless, with a snapshot of the screen at the end.
headless_picture() {
  local name=$1
  shift
  printf '%s\n' "$@" "snap $name.png" >"$name.txt"
  timeout 30 "$efield" --headless --script "$name.txt" 2>/dev/null
  [[ -s $name.png ]] || fail "the headless run of $name.txt wrote no $name.png"
}

# Start the program and find its window.
start() {
  "$efield" "$@" >window.out 2>window.err &
  program=$!
  window=$(window_of --name '^efield$')
  [[ -n "$window" ]] || fail "no window named efield appeared within $patience s"
}

headless_picture main "key Space"
headless_picture placed "key Space" "click 300 200" "type 5" "key Enter"
echo "key Space" >start.txt

start --scale 1 --script start.txt
await_geometry "320,240 640x480"
xdotool mousemove --window "$window" 10 10
xdotool key F11
await_geometry "0,0 1280x960"
await_display main.png
# A click at twice the picture's coordinates places the charge at them.
xdotool mousemove 600 400 click 1
xdotool type 5
xdotool key Return
await_display placed.png
xdotool key alt+Return
await_geometry "320,240 640x480"
await_window placed.png
kill "$program"
wait "$program" 2>/dev/null

start --scale 1 --fullscreen --script start.txt
await_geometry "0,0 1280x960"
await_display main.png
kill "$program"
wait "$program" 2>/dev/null
echo "passed: F11, Alt+Enter and --fullscreen cover the display without a window manager, with the whole picture"
