# The start of the checks that need a real window, sourced by them.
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
  for _ in $(seq 100); do
    [[ -s "$number" ]] && break
    sleep 0.1
  done
  if [[ -s "$number" ]]; then
    DISPLAY=:$(cat "$number") timeout "$seconds" \
      bash "$0" --inside "$(realpath "$efield")" "$work" "$(realpath "$(dirname "$0")/../../tools")"
    status=$?
  else
    echo "FAIL: the virtual X display did not start within 10 s: $(cat "$number.err")"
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
