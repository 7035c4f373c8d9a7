# The pieces of the checks in a real window, sourced by them: the script runs itself again
# on a virtual X display, starts the program there and drives it through the X server.

source "$(dirname "${BASH_SOURCE[0]}")/xvfb.bash"

# on_virtual_display SECONDS "$@": enter_virtual_display with the tools every window
# check needs.
on_virtual_display() { enter_virtual_display "$1" "xdotool import compare" "${@:2}"; }

# write_pair_run FILE: a script whose field-line run takes 34 668 steps: two charges of 50
# on one row, whose axis lines run into the zero of the field midway and end there; at a
# pace of its own (--pace 1000, --pace 2) it goes on for half a minute or for hours.
write_pair_run() {
  printf 'key Space\nclick 200 250\ntype 50\nkey Enter\nclick 300 250\ntype 50\nkey Enter\nclick 165 30\n' >"$1"
}

# write_long_run FILE: a script whose field-line run takes long: the bound raised to
# 98 000 px in the settings, then four charges of 99 whose 64 lines run out to it, some
# 6 million steps in all, which take seconds even at the fastest pace (--pace 1000000).
write_long_run() {
  {
    printf 'key Space\nclick 485 30\n'
    for _ in $(seq 96); do printf 'click 370 317\n'; done
    printf 'click 325 357\n'
    for place in "150 150" "500 160" "170 420" "480 400"; do printf 'click %s\ntype 99\nkey Enter\n' "$place"; done
    printf 'click 165 30\n'
  } >"$1"
}

# A failed check: say what failed and what the program said, end the program and the script.
fail() {
  echo "FAIL: $*"
  [[ -n "${program:-}" ]] && kill -9 "$program" 2>/dev/null
  [[ -s window.err ]] && sed 's/^/  efield: /' window.err
  exit 1
}

# start_window ARGS...: the program at scale 1 with ARGS, its output in window.out and
# window.err; sets program and window, and puts the pointer over the window, where the
# keys go.
start_window() {
  "$efield" --scale 1 "$@" >window.out 2>window.err &
  program=$!
  window=$(window_of --name '^efield$')
  [[ -n "$window" ]] || fail "no window named efield appeared within $patience s"
  xdotool mousemove --window "$window" 320 240
}

# Whether the Exit button has turned into the red Stop button: a run is on.
stop_shown() {
  import -window "$window" shot.png 2>/dev/null &&
    [[ "$(convert shot.png -format '%[pixel:p{550,15}]' info: 2>/dev/null)" == "srgb(170,0,0)" ]]
}

# await_stop WHAT: wait until the Stop button is shown, for at most $patience s; else fail,
# naming WHAT did not begin.
await_stop() {
  within "$patience" stop_shown || fail "$1 did not begin within $patience s: no Stop button"
}

# await_main_screen: wait until the window shows the main screen, for at most $patience s:
# the start script has left the title screen, whose bottom left corner is black where the
# main screen's frame is grey, so input sent now no longer cuts the script short.
main_shown() {
  import -window "$window" shot.png 2>/dev/null &&
    [[ "$(convert shot.png -format '%[pixel:p{1,478}]' info: 2>/dev/null)" == "srgb(170,170,170)" ]]
}
await_main_screen() {
  within "$patience" main_shown || fail "the main screen was not shown within $patience s"
}

# await_line FILE LINE: wait until the last line of FILE (the program's output, a
# recording) is LINE, for at most $patience s: the program has said it, or has taken the event.
ends_with() { [[ "$(tail -n 1 "$1" 2>/dev/null)" == "$2" ]]; }
await_line() {
  within "$patience" ends_with "$1" "$2" || fail "$1 does not end with \"$2\" within $patience s, it ends: $(tail -n 3 "$1" 2>/dev/null)"
}

# await_title PATTERN: wait until the window's title matches the shell pattern PATTERN,
# for at most $patience s.
# shellcheck disable=SC2053  # the pattern is meant to match
title_matches() { [[ "$(xdotool getwindowname "$window")" == $1 ]]; }
await_title() {
  within "$patience" title_matches "$1" ||
    fail "the window's title reads \"$(xdotool getwindowname "$window")\""
}

# The picture in the window, as last.png, once it has stopped changing: two screenshots
# half a second apart are the same, within $patience s.
settled_picture() {
  import -window "$window" last.png 2>/dev/null
  for _ in $(seq $((patience * 2))); do
    sleep 0.5
    import -window "$window" now.png 2>/dev/null || continue
    [[ "$(compare -metric AE now.png last.png null: 2>&1)" == 0 ]] && return 0
    mv now.png last.png
  done
  fail "the window kept changing for $patience s"
}

# play_back RECORDING PICTURE: the recording played headless with a snap of PICTURE at its
# end; it must end with status 3.
play_back() {
  cp "$1" played.txt
  echo "snap $2" >>played.txt
  timeout 60 "$efield" --headless --script played.txt 2>played.err
  local status=$?
  [[ $status == 3 ]] || fail "the playback of $1 ended with status $status, not 3: $(cat played.err)"
}
