# The frame of a check script that goes on after a failed check and counts them, sourced by
# it: a fresh folder $work, removed when the script ends; fail WORDS, which says what failed
# and counts it; and end_checks LINE, the script's last word.

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# end_checks LINE: with failed checks, say how many and end with status 1; else print LINE.
end_checks() {
  if [[ $failures -ne 0 ]]; then
    echo "$failures checks failed"
    exit 1
  fi
  echo "$1"
}
