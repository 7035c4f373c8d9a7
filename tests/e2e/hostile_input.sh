#!/usr/bin/env bash
# Hostile input for the script parser and the command line: every bad script and every bad
# argument is refused with exactly one short, printable line on stderr and status 2 (never
# a crash, a hang or a flood of text); extreme but valid scripts play to their end.
# Usage: bash hostile_input.sh /path/to/efield
set -u
efield=$1
source "$(dirname "${BASH_SOURCE[0]}")/../lib/checks.bash"
megabyte=$(head -c 1048576 /dev/zero | tr '\0' 1)

# A field-line run of two charges of 50 on one row, 34 668 steps, whose axis lines run into
# the zero of the field midway and end there.
pair_lines='key Space\nclick 200 250\ntype 50\nkey Enter\nclick 300 250\ntype 50\nkey Enter\nclick 165 30\n'

# expect STATUS WORDS NAME -- ARGS...: the program run with ARGS (for at most 30 s, no
# input) ends with STATUS and says exactly one line on stderr: "efield: ...", containing
# WORDS, at most 600 bytes, in UTF-8 without control characters; stdout stays empty.
expect() {
  local status=$1 words=$2 name=$3
  shift 4
  timeout 30 "$efield" "$@" >"$work/out" 2>"$work/err" </dev/null
  local got=$?
  local said
  said=$(head -c 700 "$work/err" | LC_ALL=C tr -d '\n')
  [ "$got" -eq "$status" ] || fail "$name: status $got, not $status (stderr: $said)"
  [ "$(wc -l <"$work/err")" -eq 1 ] || fail "$name: $(wc -l <"$work/err") lines on stderr: $said"
  [ "$(wc -c <"$work/err")" -le 601 ] || fail "$name: a message of $(wc -c <"$work/err") bytes"
  ! head -n 1 "$work/err" | LC_ALL=C grep -q '[[:cntrl:]]' || fail "$name: control characters in: $said"
  iconv -f UTF-8 -t UTF-8 "$work/err" >/dev/null 2>&1 || fail "$name: the message is not UTF-8: $said"
  [[ $said == "efield: "* ]] || fail "$name: the message does not start with 'efield: ': $said"
  [[ $said == *"$words"* ]] || fail "$name: the message lacks '$words': $said"
  [ ! -s "$work/out" ] || fail "$name: wrote on stdout"
}

# script NAME: the file $work/NAME.txt, with the bytes that printf makes of the rest.
script() {
  local name=$1
  shift
  printf "$@" >"$work/$name.txt"
}

# Bad scripts, each refused at the line named: CASE-NAME | LINE | PRINTF FORMAT OF THE FILE.
while IFS='|' read -r name line format; do
  script "$name" "$format"
  expect 2 "$name.txt: line $line:" "$name" -- --headless --script "$work/$name.txt"
done <<'EOF'
huge-x|1|click 99999999999999999999 5\n
long-max-x|1|click 9223372036854775807 5\n
long-min-x|1|click -9223372036854775808 5\n
negative-x|2|key Space\nclick -1 5\n
negative-y|1|click 5 -1\n
x-past-screen|1|click 640 0\n
y-past-screen|1|click 0 480\n
far-press|1|press 100000 5 left\n
far-release|1|release 5 99999 right\n
huge-wait|1|wait 99999999999999999999\nkey Space\n
negative-wait|1|wait -5\nkey Space\n
wait-at-end|2|key Space\nwait 5\n
two-waits|2|wait 1\nwait 2\nkey Space\n
nul-in-key|1|key \0\n
nul-in-number|1|click 1\0 2\n
nul-in-comment|3|key Space\n\n# a comment \0 with a NUL\n
nul-alone|1|\0
unknown-key|1|key Foo\n
key-f13|1|key F13\n
bare-prefix|1|key Shift+\n
alt-enter|1|key Alt+Enter\n
utf8-key|1|key \303\251\n
byte-ff-key|1|key \377\n
escape-sequence-key|1|key \033[2J\033[31m\n
bell-command|1|\a\a\a\n
utf8-type|1|type caf\303\251\n
tab-in-type|1|type a\tb\n
cr-line-ends|1|key Space\rclick 5 5\r
unknown-command|1|jump 5 5\n
capital-command|1|Click 5 5\n
click-one-number|1|click 5\n
click-three-numbers|1|click 5 5 5\n
unknown-button|1|press 5 5 thumb\n
snap-without-file|1|snap\n
wait-without-number|1|wait\n
wait-word|1|wait soon\n
bom-then-garbage|1|\357\273\277garbage\n
not-utf8-command|1|\377\376 5 5\n
not-utf8-key|1|key \376\377\n
half-utf8-key|1|key \320\n
overlong-slash-button|1|press 1 1 \300\257\n
recording-cut-mid-file|3|# efield recording\nkey Space\nke\nkey Space\n
EOF
expect 2 'unknown command "\xFF\xFE"' not-utf8-quoted -- --headless --script "$work/not-utf8-command.txt"
printf 'key Space\nsnap \377\376/x.png\n' >"$work/snap-not-utf8.txt"
expect 2 '/\xFF\xFE/x.png: No such file or directory' snap-not-utf8 -- --headless --script "$work/snap-not-utf8.txt"

# Lines of a megabyte: a number, a command word and a key name.
printf 'click %s 5\n' "$megabyte" >"$work/megabyte-number.txt"
expect 2 "megabyte-number.txt: line 1:" megabyte-number -- --headless --script "$work/megabyte-number.txt"
printf 'key Space\n%s\n' "$megabyte" >"$work/megabyte-command.txt"
expect 2 "megabyte-command.txt: line 2:" megabyte-command -- --headless --script "$work/megabyte-command.txt"
printf 'key %s\n' "$megabyte" >"$work/megabyte-key.txt"
expect 2 "megabyte-key.txt: line 1:" megabyte-key -- --headless --script "$work/megabyte-key.txt"

# Files that are no scripts: missing, a folder, endless streams.
expect 2 "$work/missing.txt" missing-file -- --headless --script "$work/missing.txt"
expect 2 "$work" folder -- --headless --script "$work"
expect 2 "/dev/zero" endless-zeros -- --headless --script /dev/zero
yes 'key Space' | timeout 30 "$efield" --headless --script /dev/stdin >"$work/out" 2>"$work/err"
status=$?
[ "$status" -eq 2 ] || fail "endless-stream: status $status, not 2 (stderr: $(head -c 300 "$work/err"))"
[ "$(wc -l <"$work/err")" -eq 1 ] || fail "endless-stream: $(wc -l <"$work/err") lines on stderr"

# Targets that are no regular file, refused at once (a FIFO nothing reads would block the
# opening for ever), and left as they were.
mkfifo "$work/fifo"
if [ "$(id -u)" = 0 ]; then mknod "$work/full" c 1 7; else ln -s /dev/full "$work/full"; fi
: >"$work/nothing.txt"
for target in fifo full; do
  printf 'key Space\nsnap %s\n' "$target" >"$work/snap-$target.txt"
  expect 2 "line 2: cannot write $work/$target: not a regular file" "snap-$target" -- --headless --script "$work/snap-$target.txt"
  expect 2 "$work/$target: not a regular file" "record-$target" -- --headless --script "$work/nothing.txt" --record "$work/$target" --force
done
[ -p "$work/fifo" ] || fail "the FIFO is gone"
[ -c "$work/full" ] || [ -L "$work/full" ] || fail "the device is gone"

# The run ends by itself, so the events after it come at the main loop's wait, however
# large the wait before them; a run the script stops behind a wait ends as usual, long
# before its time limit.
printf "${pair_lines}wait 9223372036854775807\nkey Esc\n" >"$work/huge-wait.txt"
expect 3 "efield: script ended" past-a-huge-wait -- --headless --timeout 100 --script "$work/huge-wait.txt"
printf "${pair_lines}wait 5000\nkey Esc\n" >"$work/stopped.txt"
expect 3 "efield: script ended" stopped-in-time -- --headless --timeout 100 --script "$work/stopped.txt"

# Snap after snap: the time limit holds while pictures are written, and no picture is
# left half-written.
mkdir "$work/snaps"
{ echo "key Space"; for i in $(seq 3000); do echo "snap snaps/$i.png"; done; } >"$work/snaps.txt"
started=$(date +%s%N)
expect 4 "timed out after 1 s (--timeout) at script line" many-snaps -- --headless --timeout 1 --script "$work/snaps.txt"
took=$((($(date +%s%N) - started) / 1000000))
[ "$took" -lt 2500 ] || fail "3000 snaps with --timeout 1 took $took ms"
[ -z "$(ls -A "$work/snaps" | grep -v '^[0-9]*\.png$')" ] || fail "the snaps left: $(ls -A "$work/snaps" | grep -v '^[0-9]*\.png$' | head -3)"

# A stderr whose reader has gone (a closed pipe) never ends a run: it ends as it would.
( sleep 0.3; exec "$efield" --headless --script "$work/nul-alone.txt" ) 2>&1 >/dev/null </dev/null | head -c 0
status=${PIPESTATUS[0]}
[ "$status" -eq 2 ] || fail "a bad script with stderr closed ended with status $status, not 2"
printf 'key Space\n' >"$work/title.txt"
( sleep 0.3; exec "$efield" --headless --script "$work/title.txt" ) 2>&1 >/dev/null </dev/null | head -c 0
status=${PIPESTATUS[0]}
[ "$status" -eq 3 ] || fail "a script used up with stderr closed ended with status $status, not 3"

# Bad arguments.
long_argument=$(head -c 100000 /dev/zero | tr '\0' x)
expect 2 "--scale" huge-scale -- --scale 99999999999999999999
expect 2 "--scale" minus-zero-scale -- --scale -0
expect 2 "--scale" scale-with-newline -- --scale $'2\n3'
for value in 0 -1 1.5 abc 86401 1000000000 99999999999999999999; do
  expect 2 "--timeout needs a whole number of seconds from 1 to 86400" "timeout-$value" -- --headless --timeout "$value" --script "$work/nothing.txt"
done
expect 2 "--timeout goes with --headless" timeout-in-window -- --timeout 5 --script "$work/nothing.txt"
expect 2 "unexpected argument" newline-argument -- $'stray\nline'
expect 2 "unexpected argument" escape-argument -- $'\033[2J\033[31mred'
expect 2 "unknown option" long-option -- "--$long_argument"
expect 2 "unexpected argument" long-argument -- "$long_argument"
expect 2 "No such file" newline-path -- --headless --script $'no\nsuch.txt'
expect 2 "File name too long" long-path -- --headless --script "$work/$long_argument"

# Extreme but valid scripts play to their end: status 3, "script ended".
while IFS='|' read -r name format; do
  script "$name" "$format"
  expect 3 "efield: script ended" "$name" -- --headless --script "$work/$name.txt"
done <<'EOF'
empty|
blank-lines|\n\n   \n\t\n
bom-only|\357\273\277
largest-wait|wait 9223372036854775807\nkey Space\n
minus-zero|wait -0\nclick -0 -0\n
screen-corners|key Space\nclick 0 0\nclick 639 479\nclick 639 0\nclick 0 479\n
crlf-line-ends|key Space\r\nclick 300 200\r\ntype 5\r\nkey Enter\r\n
hash-key|key #\nkey Space # the title ends\n
EOF
printf '# %s\nkey Space\n' "$megabyte" >"$work/megabyte-comment.txt"
expect 3 "efield: script ended" megabyte-comment -- --headless --script "$work/megabyte-comment.txt"
printf 'type %s\n' "$(head -c 100000 /dev/zero | tr '\0' 5)" >"$work/long-type.txt"
expect 3 "efield: script ended" long-type -- --headless --script "$work/long-type.txt"

# Only a regular file is read as a script: a FIFO without a writer, a device or a folder is
# refused at once with one line, as is a link to one; standard input is "-".
mkfifo "$work/fifo.txt"
ln -s /dev/stdin "$work/stdin-link.txt"
mkdir "$work/folder.txt"
expect 2 "fifo.txt: not a regular file (a FIFO)" fifo -- --headless --script "$work/fifo.txt"
expect 2 "/dev/null: not a regular file (a device)" dev-null -- --headless --script /dev/null
expect 2 "/dev/zero: not a regular file (a device)" dev-zero -- --headless --script /dev/zero
expect 2 "folder.txt: Is a directory" folder -- --headless --script "$work/folder.txt"
# Standard input: played to its end, or, with --timeout, read within the limit: a pipe
# whose writer stays and says nothing ends the run at the limit with status 4. The pipe is
# a FIFO this shell holds open for writing (fd 3).
mkfifo "$work/quiet"
exec 3<>"$work/quiet"
timeout 30 "$efield" --headless --script "$work/stdin-link.txt" <"$work/quiet" >"$work/out" 2>"$work/err"
status=$?
[ "$status" -eq 2 ] && grep -qx "efield: $work/stdin-link.txt: not a regular file (a FIFO)" "$work/err" ||
  fail "a link to standard input on a pipe: status $status, $(head -c 300 "$work/err")"
printf 'key Space\nclick 300 200\n' | timeout 30 "$efield" --headless --script - >"$work/out" 2>"$work/err"
[ "${PIPESTATUS[1]}" -eq 3 ] || fail "a script on standard input: status ${PIPESTATUS[1]}, $(head -c 300 "$work/err")"
printf 'key Space\n' >&3
started=$(date +%s%N)
timeout 30 "$efield" --headless --timeout 2 --script - <"$work/quiet" >"$work/out" 2>"$work/err"
status=$?
elapsed=$(( ($(date +%s%N) - started) / 1000000 ))
exec 3>&-
[ "$status" -eq 4 ] || fail "standard input that goes quiet: status $status, not 4 ($(head -c 300 "$work/err"))"
grep -qx "efield: standard input: no end of the script within the time limit" "$work/err" ||
  fail "standard input that goes quiet: $(head -c 300 "$work/err")"
[ "$elapsed" -lt 15000 ] || fail "standard input that goes quiet ended after $elapsed ms, not at the limit of 2 s"

# Output that does not reach its end is a failure: one line and status 2.
for args in --help --version; do
  timeout 30 "$efield" $args >/dev/full 2>"$work/err"
  status=$?
  [ "$status" -eq 2 ] && [ "$(wc -l <"$work/err")" -eq 1 ] && grep -q '^efield: standard output: ' "$work/err" ||
    fail "$args onto a full disk: status $status, $(head -c 300 "$work/err")"
done

# Recordings cut off while they were written play up to their last whole event, with one
# line saying so before "script ended": CASE-NAME | PRINTF FORMAT OF THE FILE.
while IFS='|' read -r name format; do
  script "$name" "$format"
  timeout 30 "$efield" --headless --script "$work/$name.txt" >"$work/out" 2>"$work/err" </dev/null
  status=$?
  [ "$status" -eq 3 ] || fail "$name: status $status, not 3 ($(head -c 300 "$work/err"))"
  [ "$(wc -l <"$work/err")" -eq 2 ] || fail "$name: $(wc -l <"$work/err") lines on stderr: $(head -c 300 "$work/err")"
  grep -qx "efield: $work/$name.txt: the recording was cut off (line 3 is .*); it plays up to the line before" "$work/err" ||
    fail "$name: no note of the cut: $(head -c 300 "$work/err")"
  [ "$(sed -n 2p "$work/err")" = "efield: script ended" ] || fail "$name: it does not end with the script: $(head -c 300 "$work/err")"
done <<'EOF'
cut-after-wait|# efield recording\nkey Space\nwait 1234\n
cut-in-event|# efield recording\nkey Space\nwait 1234\nkey E
cut-zeros|# efield recording\nkey Space\n\0\0\0\0\0\0
cut-garbage|# efield recording\nkey Space\n\377\376garbage
EOF

end_checks "all hostile inputs refused or played as they should"
