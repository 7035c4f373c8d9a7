#!/usr/bin/env bash
# The pace in a real window on a virtual X display. A field-line run of 1000 steps, stopped
# by a key its script gives after 2000 polls, takes at least a second at --pace 1000 and
# ends on the picture it ends on without a pace, and on the headless host, which ignores
# the pace. At --pace 2 a click on "Стоп" ends a run at once: the button reads "Выход"
# again a moment later. While the pointer moves over the work area, the title shows the
# probe's line for the pixel under it.
#
#   bash pace_window.sh /path/to/efield
set -u

if [[ "${1:-}" != --inside ]]; then
  source "$(dirname "$0")/lib/xvfb.bash"
  run_on_virtual_display 1024x768 120 "xdotool import compare convert" "$1"
fi

efield=$2
cd "$3" || exit 1

fail() {
  echo "FAIL: $*"
  [[ -n "${program:-}" ]] && kill -9 "$program" 2>/dev/null
  exit 1
}

# Two charges of +50 whose field-line run never ends by itself.
charges='key Space
click 200 250
type 50
key Enter
click 300 250
type 50
key Enter'
printf '%s\nclick 165 30\nwait 2000\nkey Esc\nsnap %s\nclick 590 30\n' "$charges" headless.png >headless.txt
printf '%s\nclick 165 30\nwait 2000\nkey Esc\nsnap %s\nclick 590 30\n' "$charges" unpaced.png >unpaced.txt
printf '%s\nclick 165 30\nwait 2000\nkey Esc\nsnap %s\nclick 590 30\n' "$charges" paced.png >paced.txt

# The run of a script in the window, ended by its click on "Выход"; its time in ms.
time_window() {
  local start end
  start=$(date +%s%N)
  timeout 60 "$efield" --scale 1 "$@" 2>window.err || fail "efield $* ended with status $?: $(cat window.err)"
  end=$(date +%s%N)
  echo $(((end - start) / 1000000))
}

timeout 30 "$efield" --headless --pace 1000 --script headless.txt 2>headless.err
[[ -s headless.png ]] || fail "the headless run wrote no picture: $(cat headless.err)"
unpaced=$(time_window --script unpaced.txt) || exit 1
paced=$(time_window --pace 1000 --script paced.txt) || exit 1
((paced >= 1000)) || fail "1000 steps at --pace 1000 took $paced ms"
for picture in unpaced.png paced.png; do
  [[ "$(compare -metric AE "$picture" headless.png null: 2>&1)" == 0 ]] || fail "$picture is not the headless picture"
done
echo "1000 steps at --pace 1000: $paced ms ($unpaced ms unpaced), the picture of the headless run"

# A slow run, its Stop clicked, and the Exit button's blue back at once; the program in
# English, whose probe line the title shows below.
printf '%s\n' "$charges" >charges.txt
"$efield" --scale 1 --pace 2 --lang en --script charges.txt 2>window.err &
program=$!
window=$(timeout 10 xdotool search --sync --name '^efield' | head -n 1)
[[ -n "$window" ]] || fail "no window named efield appeared within 10 s"
sleep 1
xdotool mousemove --window "$window" 165 30 click 1
sleep 1.2
# The pixel inside the Exit button, away from its text: red while it reads "Stop".
button() { import -window "$window" -crop 1x1+545+45 -depth 8 txt:- 2>/dev/null | grep -o '#[0-9A-F]\{6\}'; }
[[ "$(button)" == "#AA0000" ]] || fail "the run shows no Stop button: $(button)"
xdotool mousemove --window "$window" 590 30 click 1
sleep 0.2
[[ "$(button)" == "#0000AA" ]] || fail "0.2 s after Stop at 2 steps a second the button shows $(button), not Exit"

# The probe in the title, over the work area only.
xdotool mousemove --window "$window" 250 300
sleep 0.3
title=$(xdotool getwindowname "$window")
[[ "$title" == "efield   x 250  y 300   φ = "*"   E = "*" per px towards 270° ↓" ]] || fail "over the work area the title reads \"$title\""
xdotool mousemove --window "$window" 250 30
sleep 0.3
title=$(xdotool getwindowname "$window")
[[ "$title" == efield ]] || fail "over the menu the title reads \"$title\""
kill "$program"
echo "Stop answers at once at --pace 2; the title shows the probe over the work area"
