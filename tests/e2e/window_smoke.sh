#!/usr/bin/env bash
# The program in a real window on a virtual X display: it starts from a script, takes a
# click and typed keys from the X server, shows the same picture as the headless backend
# for the same input, saves a screenshot on PrintScreen into the folder of --shots, and
# ends with status 0 when its window is closed.
#
#   bash window_smoke.sh /path/to/efield
set -u

source "$(dirname "$0")/lib/xvfb.bash"
enter_virtual_display 300 "xdotool import compare" "$@"
# The click goes to a work-area point that is clear of the grid lines.
click_x=300 click_y=200

fail() {
  echo "FAIL: $*"
  [[ -n "${program:-}" ]] && kill "$program" 2>/dev/null
  [[ -s window.err ]] && sed 's/^/  efield: /' window.err
  exit 1
}

# Where the 640 × 480 picture lies in the window ("" while the window is that size).
picture=""

# The picture in the window as a PNG; the X server does not put the pointer into it.
shoot() {
  import -window "$window" whole.png 2>/dev/null || return 1
  if [[ -n "$picture" ]]; then
    convert whole.png -crop "$picture" +repage "$1"
  else
    cp whole.png "$1"
  fi
}

# Number of pixels in which two pictures differ ("-" when they cannot be compared).
difference() { compare -metric AE "$1" "$2" null: 2>&1 || true; }

# Take screenshots until the window shows expected.png, for at most $patience s.
await_picture() {
  local expected=$1 differs="-"
  for _ in $(seq $((patience * 5))); do
    if shoot window.png; then
      differs=$(difference window.png "$expected")
      [[ "$differs" == 0 ]] && return 0
    fi
    sleep 0.2
  done
  cp window.png "${expected%.png}.window.png"
  fail "the window does not show $expected: $differs pixels differ"
}

# Ask the window to close, as a window manager does for its close button.
close_window() { python3 "$tools/close-window.py" "$window"; }

# The same input played headless, with a snapshot of the screen at the end.
headless_picture() {
  local name=$1
  shift
  printf '%s\n' "$@" "snap $name.png" >"$name.txt"
  timeout 30 "$efield" --headless --script "$name.txt" 2>"$name.err"
  local status=$?
  [[ $status == 3 ]] || fail "headless run of $name.txt ended with status $status, not 3 (script ended)"
  [[ -s $name.png ]] || fail "headless run of $name.txt wrote no $name.png"
}

headless_picture main "key Space"
headless_picture placed "key Space" "click $click_x $click_y" "type 5" "key Enter"
headless_picture edge "key Space" "click $click_x $click_y" "type 5" "key Enter" "click $click_x 479" "type 7" "key Enter"

echo "key Space" >start.txt
mkdir shots
"$efield" --scale 1 --script start.txt --shots shots >window.out 2>window.err &
program=$!
window=$(window_of --name '^efield$')
[[ -n "$window" ]] || fail "no window named efield appeared within $patience s"

# The start script has ended the title stage: the main screen, as headless.
await_picture main.png

# Now the user: a click in the work area places a charge, its value is typed.
xdotool mousemove --window "$window" "$click_x" "$click_y" click 1
xdotool type 5
xdotool key Return
await_picture placed.png

# PrintScreen saves the screen into the folder of --shots (given relative, said whole),
# under a name not yet taken: the names of every second it may take to answer are taken
# already, so it has to add "-2".
for second in $(seq 0 "$patience"); do
  echo keep >"shots/efield-$(date -d "+$second seconds" +%Y%m%d-%H%M%S).png"
done
xdotool key Print
within "$patience" grep -q '^saved ' window.out
saved=$(sed -n 's/^saved //p' window.out)
[[ "$saved" =~ ^$work/shots/efield-[0-9]{8}-[0-9]{6}-2\.png$ ]] ||
  fail "PrintScreen said \"$(cat window.out)\", not \"saved $work/shots/efield-YYYYMMDD-HHMMSS-2.png\""
[[ "$(cat "${saved%-2.png}.png")" == keep ]] || fail "PrintScreen overwrote ${saved%-2.png}.png"
[[ "$(difference "$saved" placed.png)" == 0 ]] || fail "$saved is not the screen"

# A larger window: the picture stays at whole pixels, centred between black bars, and a
# click on the bar below it lands on the picture's bottom row.
xdotool windowsize "$window" 700 700
picture="640x480+30+110"
await_picture placed.png
bars=$(convert whole.png -fill black -draw "rectangle 30,110 669,589" -format "%[fx:maxima]" info:)
[[ "$bars" == 0 ]] || fail "the bars around the picture are not black"
xdotool mousemove --window "$window" $((click_x + 30)) 650 click 1
xdotool type 7
xdotool key Return
await_picture edge.png

close_window
ended() { ! kill -0 "$program" 2>/dev/null; }
if ! within "$patience" ended; then
  kill "$program"
  fail "the program did not end within $patience s of closing its window"
fi
wait "$program"
status=$?
[[ $status == 0 ]] || fail "closing the window ended the program with status $status, not 0"
# Nothing from SDL or the libraries below it reached the terminal.
[[ ! -s window.err ]] || fail "the program wrote on stderr"
echo "passed: window shows the headless pictures (also resized, with a click on a bar), PrintScreen saved $saved, close ends with 0"
