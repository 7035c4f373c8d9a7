# The start of the checks that need a real window, sourced by them.
#
# run_on_virtual_display SCREEN SECONDS "TOOLS" EFIELD: when a tool of TOOLS (or xvfb-run)
# is missing, say which and end with status 77 (ctest's "skipped"); else run the calling
# script again as `"$0" --inside EFIELD WORK TOOLS-FOLDER` on a virtual X display of
# SCREEN pixels (such as 1024x768) without a window manager, for at most SECONDS, in a
# fresh folder WORK that is kept when the check fails, and end with its status.
run_on_virtual_display() {
  local screen=$1 seconds=$2 tools=$3 efield=$4 tool
  for tool in xvfb-run $tools; do
    command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit 77; }
  done
  local work status
  work=$(mktemp -d)
  timeout "$seconds" xvfb-run -a -s "-screen 0 ${screen}x24" \
    bash "$0" --inside "$(realpath "$efield")" "$work" "$(realpath "$(dirname "$0")/../../tools")"
  status=$?
  if [[ $status == 0 ]]; then rm -rf "$work"; else echo "pictures and output kept in $work"; fi
  exit $status
}
