# The start of the checks that need a real window, sourced by them.

# patience: the seconds any wait on the program, its window or the X server may take before
# the check fails. What takes the program a tenth of a second alone takes it seconds in the
# checked builds on a machine whose load is twice its cores (other suites beside this one),
# and a window of a sanitized program once took over ten; so every wait is this long, and
# ends as soon as what it waits for has happened.
patience=60

# within SECONDS COMMAND...: run COMMAND every tenth of a second until it succeeds, for at
# most SECONDS; the status is whether it did.
within() {
  local tries=$(($1 * 10))
  shift
  for _ in $(seq "$tries"); do
    "$@" && return 0
    sleep 0.1
  done
  return 1
}

# window_of SEARCH...: the first window that xdotool search SEARCH finds, once there is one,
# waiting for at most $patience seconds; "" when none appeared.
window_of() { timeout "$patience" xdotool search --sync "$@" 2>/dev/null | head -n 1; }
#
# run_on_virtual_display SCREEN SECONDS "TOOLS" EFIELD: when a tool of TOOLS (or Xvfb) is
# missing, say which and end with status 77 (ctest's "skipped"); else run the calling
# script again as `"$0" --inside EFIELD WORK TOOLS-FOLDER` on a virtual X display of
# SCREEN pixels (such as 1024x768) without a window manager, for at most SECONDS, in a
# fresh folder WORK that is kept when the check fails, and end with its status.
#
# The X server picks a free display number itself and says which (-displayfd) once it
# takes connections: a number chosen beforehand, as xvfb-run -a does, is taken at times
# by another check starting at the same moment, whose server then answers instead.
run_on_virtual_display() {
  local screen=$1 seconds=$2 tools=$3 efield=$4 tool
  for tool in Xvfb $tools; do
    command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit 77; }
  done
  local work number server status
  work=$(mktemp -d)
  number=$(mktemp)
  Xvfb -displayfd 3 -screen 0 "${screen}x24" -nolisten tcp 3>"$number" 2>"$number.err" &
  server=$!
  within "$patience" test -s "$number"
  if [[ -s "$number" ]]; then
    DISPLAY=:$(cat "$number") timeout "$seconds" \
      bash "$0" --inside "$(realpath "$efield")" "$work" "$(realpath "$(dirname "$0")/../../tools")"
    status=$?
  else
    echo "FAIL: the virtual X display did not start within $patience s: $(cat "$number.err")"
    status=1
  fi
  kill "$server" 2>/dev/null
  wait "$server" 2>/dev/null
  rm -f "$number" "$number.err"
  if [[ $status == 0 ]]; then rm -rf "$work"; else echo "pictures and output kept in $work"; fi
  exit $status
}

# enter_virtual_display SECONDS "TOOLS" "$@": outside the display, run the calling script
# again inside one of 1024 × 768 (run_on_virtual_display) for at most SECONDS, needing
# TOOLS; inside, set efield, work (the fresh folder) and tools (the repository's tools/),
# and enter work.
enter_virtual_display() {
  local seconds=$1 needed=$2
  shift 2
  [[ "${1:-}" != --inside ]] && run_on_virtual_display 1024x768 "$seconds" "$needed" "$1"
  efield=$2
  work=$3
  tools=$4
  cd "$work" || exit 1
}
