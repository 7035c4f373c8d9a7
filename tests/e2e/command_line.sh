#!/usr/bin/env bash
# The command line of the built program: bad options and scripts are refused with one line
# on stderr and status 2 before any window opens; --help and --version; a headless run.
# Usage: bash command_line.sh /path/to/efield
set -u
efield=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# run ARGS...: runs the program (never longer than a minute) with stdout, stderr and
# status in $work/out, $work/err and $status.
run() {
  timeout 60 "$efield" "$@" >"$work/out" 2>"$work/err" </dev/null
  status=$?
}

# refused WORDS-OF-THE-MESSAGE -- ARGS...: status 2, nothing on stdout, exactly one line
# "efield: ..." on stderr that contains the given words.
refused() {
  local expected=$1
  shift 2
  run "$@"
  local said
  said=$(cat "$work/err")
  [ "$status" -eq 2 ] || fail "efield $* exited with $status, not 2 (stderr: $said)"
  [ "$(wc -l <"$work/err")" -eq 1 ] || fail "efield $* wrote $(wc -l <"$work/err") lines on stderr: $said"
  [[ $said == "efield: "* ]] || fail "efield $*: message does not start with 'efield: ': $said"
  [[ $said == *"$expected"* ]] || fail "efield $*: message lacks '$expected': $said"
  [ ! -s "$work/out" ] || fail "efield $* wrote on stdout: $(cat "$work/out")"
}

mkdir -p "$work/scripts"
printf 'key Space\n' >"$work/scripts/space.txt"
printf '# a comment\nkey Space\nclick 700 10\n' >"$work/scripts/bad.txt"
printf 'key Space\n' >"$work/scripts/locked.txt"
chmod 000 "$work/scripts/locked.txt"

refused "--bogus" -- --bogus
refused "-x" -- -x
refused "stray" -- stray
refused "--record" -- --record
refused "--scale" -- --scale 0
refused "--scale" -- --scale 9
refused "--scale" -- --scale x
refused "--scale" -- --scale -1
refused "--scale" -- --scale 2.5
refused "--scale" -- --scale ""
refused "--scale" -- --scale
refused "--scale" -- --scale 2 --scale 3
refused "--script" -- --script
refused "--lang needs ru or en, not \"fr\"" -- --lang fr
refused "--lang needs ru or en, not \"EN\"" -- --lang EN
refused "--lang needs ru or en" -- --lang ""
refused "--lang needs a value" -- --lang
refused "--lang is given twice" -- --lang en --lang ru
refused "--headless" -- --headless
refused "--headless" -- --headless --headless --script "$work/scripts/space.txt"
refused "--scale" -- --headless --scale 2 --script "$work/scripts/space.txt"
refused "--fullscreen" -- --headless --fullscreen --script "$work/scripts/space.txt"
refused "$work/missing.txt" -- --headless --script "$work/missing.txt"
refused "$work/missing.txt" -- --script "$work/missing.txt"
refused "$work/scripts" -- --headless --script "$work/scripts"
refused "$work/scripts" -- --script "$work/scripts"
refused "$work/scripts/bad.txt: line 3" -- --headless --script "$work/scripts/bad.txt"
refused "$work/scripts/bad.txt: line 3" -- --scale 2 --script "$work/scripts/bad.txt"
refused "/proc/self/mem: Input/output error" -- --headless --script /proc/self/mem  # opens, cannot be read
if [ "$(id -u)" -ne 0 ]; then  # root reads the file all the same
  refused "$work/scripts/locked.txt" -- --headless --script "$work/scripts/locked.txt"
fi

run --help
[ "$status" -eq 0 ] || fail "--help exited with $status"
grep -q -- "--headless" "$work/out" || fail "--help does not list --headless: $(cat "$work/out")"
grep -q -- "--lang ru|en" "$work/out" || fail "--help does not list --lang: $(cat "$work/out")"
[ ! -s "$work/err" ] || fail "--help wrote on stderr: $(cat "$work/err")"

run --version
[ "$status" -eq 0 ] || fail "--version exited with $status"
[ "$(cat "$work/out")" = "efield 1.0.0" ] || fail "--version said: $(cat "$work/out")"
[ ! -s "$work/err" ] || fail "--version wrote on stderr: $(cat "$work/err")"

# A headless run uses up its script and ends with status 3; snaps land beside the script
# whatever the current folder.
printf 'key Space\nsnap title.png\n' >"$work/scripts/snap.txt"
(cd / && timeout 60 "$efield" --headless --script "$work/scripts/snap.txt" >"$work/out" 2>"$work/err" </dev/null)
status=$?
[ "$status" -eq 3 ] || fail "headless run exited with $status, not 3 (stderr: $(cat "$work/err"))"
[ "$(cat "$work/err")" = "efield: script ended" ] || fail "headless run said: $(cat "$work/err")"
[ -s "$work/scripts/title.png" ] || fail "the snap was not written beside the script"

# --lang ru is the default; --lang en changes what the screen says.
printf 'key Space\nsnap main.png\n' >"$work/scripts/main.txt"
for lang in default ru en; do
  options=()
  [ "$lang" = default ] || options=(--lang "$lang")
  run "${options[@]}" --headless --script "$work/scripts/main.txt"
  [ "$status" -eq 3 ] || fail "headless run with --lang $lang exited with $status (stderr: $(cat "$work/err"))"
  mv "$work/scripts/main.png" "$work/main-$lang.png"
done
cmp -s "$work/main-default.png" "$work/main-ru.png" || fail "--lang ru draws another screen than no --lang"
! cmp -s "$work/main-ru.png" "$work/main-en.png" || fail "--lang en draws the same screen as --lang ru"

# A snap that cannot be written ends the run with status 2 and one line.
printf 'key Space\nsnap no/such/folder/x.png\n' >"$work/scripts/badsnap.txt"
refused "no/such/folder/x.png" -- --headless --script "$work/scripts/badsnap.txt"

if [ "$failures" -ne 0 ]; then
  echo "$failures checks failed"
  exit 1
fi
echo "all command-line checks passed"
