#!/usr/bin/env bash
# The window's CPU figures, measured on a virtual X display:
#   1. idle: the program waits at the main screen; its CPU time (utime + stime from
#      /proc/PID/stat) over 10 s, as a percentage of one core;
#   2. per presented frame: the same program with EFIELD_FRAME_STATS=1, which makes the
#      window present every due frame (about 60 a second) even though nothing changes;
#      the CPU over 10 s divided by the frames presented in that time. The program also
#      prints, when it ends, the CPU that the presentation alone took per frame.
# The X server's own work of putting the picture on its screen is not included.
#
#   tools/measure-cpu.sh [path/to/efield] [scale]
# SDL_RENDER_DRIVER=opengl (or another renderer's name) in the environment measures that
# renderer instead of the software one the window picks.
set -u

if [[ "${1:-}" != --inside ]]; then
  for tool in xvfb-run xdotool python3; do
    command -v "$tool" >/dev/null || { echo "measure-cpu: $tool is needed" >&2; exit 1; }
  done
  here=$(dirname "$(realpath "$0")")
  efield=$(realpath "${1:-$here/../build/efield}")
  scale=${2:-1}
  [[ -x "$efield" ]] || { echo "measure-cpu: no program at $efield (build it first)" >&2; exit 1; }
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
  screen="$((640 * scale + 64))x$((480 * scale + 64))x24"
  timeout 120 xvfb-run -a -s "-screen 0 $screen" bash "$0" --inside "$efield" "$work" "$here" "$scale"
  exit $?
fi

efield=$2
work=$3
tools=$4
scale=$5
seconds=10
ticks_per_second=$(getconf CLK_TCK)
cd "$work" || exit 1
echo "key Space" >start.txt

# CPU ticks (user + system) the process has used so far.
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }

# Start the program at the main screen; sets program and window.
start_program() {
  "$efield" --scale "$scale" --script start.txt >program.out 2>program.err &
  program=$!
  window=$(timeout 10 xdotool search --sync --name '^efield$' | head -n 1)
  [[ -n "$window" ]] || { echo "measure-cpu: no window appeared" >&2; cat program.err >&2; exit 1; }
  sleep 2  # the title's gleam, then the main screen
}

# Close the window and wait for the program to end.
stop_program() {
  python3 "$tools/close-window.py" "$window"
  timeout 10 tail --pid="$program" -f /dev/null
  wait "$program"
}

# Percentage of one core from ticks over the measured seconds.
percent() { awk -v t="$1" -v hz="$ticks_per_second" -v s="$seconds" 'BEGIN { printf "%.1f", 100 * t / hz / s }'; }

start_program
before=$(cpu_ticks "$program")
sleep "$seconds"
idle=$(($(cpu_ticks "$program") - before))
stop_program
echo "idle at the main screen: $(percent "$idle") % of a core ($idle ticks in $seconds s)"

export EFIELD_FRAME_STATS=1
# The program counts the frames of its whole run; the frame rate comes from its length.
started=$(date +%s.%N)
start_program
before=$(cpu_ticks "$program")
sleep "$seconds"
busy=$(($(cpu_ticks "$program") - before))
stop_program
ended=$(date +%s.%N)
line=$(grep 'frames presented' program.err)
frames=$(sed -E 's/.* ([0-9]+) frames presented.*/\1/' <<<"$line")
alone=$(sed -E 's/.*, ([0-9.]+) ms CPU each.*/\1/' <<<"$line")
awk -v t="$busy" -v hz="$ticks_per_second" -v s="$seconds" -v f="$frames" -v a="$alone" \
    -v start="$started" -v end="$ended" -v scale="$scale" 'BEGIN {
  rate = f / (end - start)
  printf "presenting every frame at scale %d: %.0f frames/s, %.1f %% of a core, %.2f ms CPU per frame (presentation alone %.2f ms)\n",
         scale, rate, 100 * t / hz / s, 1000 * t / hz / (rate * s), a
}'
