#!/usr/bin/env bash
# The command line of the built program: bad options and scripts are refused with one line
# on stderr and status 2 before any window opens; a missing display is one line and
# status 1; --help (within 80 columns) and --version; a headless run.
# Usage: bash command_line.sh /path/to/efield
set -u
efield=$1
source "$(dirname "${BASH_SOURCE[0]}")/../lib/checks.bash"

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
EFIELD_THREADS=lots refused 'EFIELD_THREADS needs a whole number of threads from 1 to 256, not "lots"' -- \
  --headless --script "$work/scripts/space.txt"
# --threads wins over the variable.
EFIELD_THREADS=lots run --threads 1 --headless --script "$work/scripts/space.txt"
[ "$status" -eq 3 ] || fail "--threads 1 beside a bad EFIELD_THREADS exited with $status, not 3: $(cat "$work/err")"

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
refused "--pace needs a whole number of steps a second from 1 to 1000000, not \"0\"" -- --pace 0
refused "--pace needs a whole number of steps a second from 1 to 1000000, not \"1000001\"" -- --pace 1000001
refused "--pace needs a whole number of steps a second from 1 to 1000000, not \"fast\"" -- --pace fast
refused "--pace needs a whole number of steps a second from 1 to 1000000, not \"2.5\"" -- --pace 2.5
refused "--pace needs a value" -- --pace
refused "--pace is given twice" -- --pace 5 --pace 6
refused "--threads needs a whole number of threads from 1 to 256, not \"0\"" -- --threads 0
refused "--threads needs a whole number of threads from 1 to 256, not \"257\"" -- --threads 257
refused "--threads needs a whole number of threads from 1 to 256, not \"all\"" -- --threads all
refused "--threads is given twice" -- --threads 2 --threads 3
refused "--script" -- --script
refused "--lang needs ru or en, not \"fr\"" -- --lang fr
refused "--lang needs ru or en, not \"EN\"" -- --lang EN
refused "--lang needs ru or en" -- --lang ""
refused "--lang needs a value" -- --lang
refused "--lang is given twice" -- --lang en --lang ru
refused "--view needs views from arrows, map, zeros and lines with commas, not \"grid\"" -- --view grid
refused "--view needs views from arrows, map, zeros and lines with commas, not \"map,,zeros\"" -- --view map,,zeros
refused "--view needs views from arrows, map, zeros and lines with commas, not \"\"" -- --view ""
refused "--view needs a value" -- --view
refused "--view is given twice" -- --view map --view zeros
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

# A key name the script format does not know: the name meant, when one is near.
printf 'key Space\nkey Escape\n' >"$work/scripts/escape.txt"
printf 'key Space\nkey Alt+Enter\n' >"$work/scripts/altenter.txt"
printf 'key Space\nkey Hyper+x\n' >"$work/scripts/hyper.txt"
refused 'line 2: unknown key "Escape", did you mean "Esc"?' -- --headless --script "$work/scripts/escape.txt"
refused 'line 2: the keyboard gives no keystroke for "Alt+Enter"' -- --headless --script "$work/scripts/altenter.txt"
refused 'line 2: unknown key "Hyper+x" (efield --help lists the key names)' -- --headless --script "$work/scripts/hyper.txt"

# No window can open: one line in the user's words naming the display that was tried
# (nothing from the libraries below), the way to run without one, and status 1.
# no_window WORDS-OF-THE-MESSAGE -- ENV-ARGUMENTS...
no_window() {
  local expected=$1
  shift 2
  timeout 60 env "$@" "$efield" >"$work/out" 2>"$work/err" </dev/null
  status=$?
  local said
  said=$(cat "$work/err")
  [ "$status" -eq 1 ] || fail "efield with env $* exited with $status, not 1 (stderr: $said)"
  [ "$(wc -l <"$work/err")" -eq 1 ] || fail "efield with env $* wrote $(wc -l <"$work/err") lines on stderr: $said"
  [[ $said == "efield: $expected; to run without a window, use --headless --script FILE" ]] ||
    fail "efield with env $* said: $said"
  [ ! -s "$work/out" ] || fail "efield with env $* wrote on stdout: $(cat "$work/out")"
}
no_window "no display to open a window on" -- -u DISPLAY -u WAYLAND_DISPLAY -u XDG_RUNTIME_DIR
no_window "cannot open a window on the display :987" -- -u WAYLAND_DISPLAY -u XDG_RUNTIME_DIR DISPLAY=:987

# -h is --help and -V is --version, on stdout with status 0. The help lists the options,
# the script commands and the key names, in lines that fit a terminal of 80 columns.
for option in --help -h; do
  run "$option"
  [ "$status" -eq 0 ] || fail "$option exited with $status"
  wide=$(LC_ALL=C.UTF-8 awk 'length > 80 { printf "%d: %s\n", length, $0 }' "$work/out")
  [ -z "$wide" ] || fail "$option has lines wider than 80 columns:"$'\n'"$wide"
  for word in --headless --record --shots --pace "--lang ru|en" "--view LIST" "view V on|off" Shift+F12 "snap FILE" "release X Y" PgDn F12 Shift+ "Exit status"; do
    grep -q -- "$word" "$work/out" || fail "$option does not mention $word: $(cat "$work/out")"
  done
  [ ! -s "$work/err" ] || fail "$option wrote on stderr: $(cat "$work/err")"
done

# The version, and the commit when the program was built from a git checkout of its own:
# one that exists in the checkout the program comes from. A copy of the files inside another
# checkout (the package's build tree) is no checkout of its own, as the build itself judges.
source_dir=$(realpath "$(dirname "${BASH_SOURCE[0]}")/../..")
from_git=
[ "$(git -C "$source_dir" rev-parse --show-toplevel 2>/dev/null)" = "$source_dir" ] && from_git=yes
for option in --version -V; do
  run "$option"
  said=$(cat "$work/out")
  [ "$status" -eq 0 ] || fail "$option exited with $status"
  [[ $said =~ ^efield\ [0-9]+\.[0-9]+\.[0-9]+(\ \(commit\ ([0-9a-f]{12})(\ with\ local\ changes)?\))?$ ]] ||
    fail "$option said: $said"
  commit=${BASH_REMATCH[2]:-}
  if [ -n "$from_git" ]; then
    [ -n "$commit" ] || fail "$option names no commit, though built from git: $said"
    [ -z "$commit" ] || git -C "$source_dir" cat-file -e "$commit^{commit}" 2>/dev/null || fail "$option names an unknown commit: $said"
  else
    [ -z "$commit" ] || fail "$option names a commit, though not built from a checkout of its own: $said"
  fi
  [ ! -s "$work/err" ] || fail "$option wrote on stderr: $(cat "$work/err")"
done

# A headless run uses up its script and ends with status 3; snaps land beside the script
# whatever the current folder.
printf 'key Space\nsnap title.png\n' >"$work/scripts/snap.txt"
(cd / && timeout 60 "$efield" --headless --script "$work/scripts/snap.txt" >"$work/out" 2>"$work/err" </dev/null)
status=$?
[ "$status" -eq 3 ] || fail "headless run exited with $status, not 3 (stderr: $(cat "$work/err"))"
[ "$(cat "$work/err")" = "efield: script ended" ] || fail "headless run said: $(cat "$work/err")"
[ -s "$work/scripts/title.png" ] || fail "the snap was not written beside the script"

# --lang decides the language; without it the locale does (LC_ALL, else LC_MESSAGES, else
# LANG, the first one set and not empty) when it is one of the program's, and else the
# program is Russian. Each case: the variables, the options, the screen expected.
printf 'key Space\nsnap main.png\n' >"$work/scripts/main.txt"
main_in() {  # main_in LANGUAGE VARIABLES... [-- OPTIONS...]: the main screen as $work/main-LANGUAGE.png
  local name=$1 variables=()
  shift
  while [ $# -gt 0 ] && [ "$1" != -- ]; do variables+=("$1"); shift; done
  [ $# -gt 0 ] && shift
  env -u LC_ALL -u LC_MESSAGES -u LANG "${variables[@]}" \
    timeout 60 "$efield" "$@" --headless --script "$work/scripts/main.txt" >"$work/out" 2>"$work/err" </dev/null
  status=$?
  [ "$status" -eq 3 ] || fail "headless run with ${variables[*]} $* exited with $status (stderr: $(cat "$work/err"))"
  mv "$work/scripts/main.png" "$work/main-$name.png"
}
main_in ru LANG=C -- --lang ru
main_in en LANG=C -- --lang en
! cmp -s "$work/main-ru.png" "$work/main-en.png" || fail "--lang en draws the same screen as --lang ru"
while read -r expected case; do
  # shellcheck disable=SC2086  # the case is words
  main_in case $case
  cmp -s "$work/main-case.png" "$work/main-$expected.png" || fail "$case does not draw the screen of --lang $expected"
done <<'CASES'
ru
en LANG=en_US.UTF-8
ru LANG=ru_RU.UTF-8
ru LANG=C
ru LANG=de_DE.UTF-8
en LANG=en_GB
en LC_ALL=en_US.UTF-8 LANG=ru_RU.UTF-8
ru LC_ALL=de_DE.UTF-8 LANG=en_US.UTF-8
en LC_MESSAGES=en_US.UTF-8 LANG=ru_RU.UTF-8
en LC_ALL= LANG=en_US.UTF-8
ru LANG=en_US.UTF-8 -- --lang ru
en LANG=ru_RU.UTF-8 -- --lang en
CASES

# --view shows the views from the start, as the same views turned on by the script do.
printf 'key Space\nclick 200 280\ntype 5\nkey Enter\nclick 440 280\ntype 5\nkey Enter\nsnap views.png\n' >"$work/scripts/views.txt"
run --view arrows,zeros,map --headless --script "$work/scripts/views.txt"
[ "$status" -eq 3 ] || fail "headless run with --view exited with $status (stderr: $(cat "$work/err"))"
mv "$work/scripts/views.png" "$work/views-option.png"
{ printf 'view map on\nview zeros on\nview arrows on\n'; cat "$work/scripts/views.txt"; } >"$work/scripts/views-lines.txt"
run --headless --script "$work/scripts/views-lines.txt"
cmp -s "$work/views-option.png" "$work/scripts/views.png" || fail "--view draws another screen than the script's view lines"
run --headless --script "$work/scripts/views.txt"
! cmp -s "$work/views-option.png" "$work/scripts/views.png" || fail "--view draws the same screen as no views"

# A snap that cannot be written ends the run with status 2 and one line.
printf 'key Space\nsnap no/such/folder/x.png\n' >"$work/scripts/badsnap.txt"
refused "no/such/folder/x.png" -- --headless --script "$work/scripts/badsnap.txt"

end_checks "all command-line checks passed"
