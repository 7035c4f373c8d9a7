#!/usr/bin/env bash
# The pace in a real window on a virtual X display. A field-line run of 1000 steps, stopped
# by a key its script gives after 2000 polls, takes at least a second at --pace 1000 and
# ends on the picture it ends on without a pace, and on the headless backend, which ignores
# the pace. At --pace 2 a click on "Стоп" ends a run at once: the button reads "Выход"
# again a moment later. While the pointer moves over the work area, the title shows the
# probe's line for the pixel under it. (window_close.sh closes the window in a slow run.)
#
#   bash pace_window.sh /path/to/efield
set -u

source "$(dirname "$0")/lib/window.sh"
on_virtual_display 300 "$@"

# The run of the pair, stopped by a key after 2000 polls, the picture of its
# end taken, then "Выход".
stopped_run() {
  write_pair_run "$1.txt"
  printf 'wait 2000\nkey Esc\nsnap %s.png\nclick 590 30\n' "$1" >>"$1.txt"
}
for name in headless unpaced paced; do stopped_run $name; done

# The time in ms of a script in the window, ended by its click on "Выход".
time_window() {
  local start end
  start=$(date +%s%N)
  timeout "$patience" "$efield" --scale 1 "$@" 2>window.err || fail "efield $* ended with status $?"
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

# A slow run, its Stop clicked, and the Exit button back without the run going on: at 2
# steps a second its 34 668 steps would take hours. The program in English, whose probe
# line the title shows below.
write_pair_run slow.txt
start_window --pace 2 --lang en --script slow.txt
await_stop "the slow run"
sleep 1.2
xdotool mousemove --window "$window" 590 30 click 1
stop_gone() { ! stop_shown; }
within "$patience" stop_gone || fail "$patience s after a click on Stop at 2 steps a second the button still reads Stop"

# The probe in the title, over the work area only.
xdotool mousemove --window "$window" 250 300
await_title "efield   x 250  y 300   φ = *   E = * per px towards 270° ↓"
xdotool mousemove --window "$window" 250 30
await_title efield
kill "$program"
echo "Stop answers at once at --pace 2; the title shows the probe over the work area"
