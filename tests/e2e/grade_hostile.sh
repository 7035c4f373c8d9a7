#!/usr/bin/env bash
# The grader among hostile files, as a class's folder unpacked from an archive may hold
# them: links in and out of the folder, pictures' names that are links or someone else's
# files, a FIFO, devices, a folder, binary files, a name with a bidi control, huge files of
# lines that are not events, and the rows written onto a full disk. Each file gets one row
# and none stops the others, grading ends, nothing outside the folder is read or written,
# and nothing in it but the pictures of the graded sessions. Killing the grader ends the
# sessions it plays.
#
#   bash grade_hostile.sh /path/to/efield
set -u
command -v identify >/dev/null || { echo "skipped: identify (ImageMagick) is not installed"; exit 77; }
efield=$(realpath "$1")
source "$(dirname "${BASH_SOURCE[0]}")/lib/grading.bash"
lesson=$(realpath "$(dirname "$0")/../../examples/lessons/potential.txt")
cd "$work" || exit 1

# passing NAME: a session handed in for the lesson by NAME that passes its checks.
passing() { handed "$1" "$lesson" <<<$'click 560 280\ntype -5\nkey Enter'; }

mkdir class outside
echo "someone's notes" >outside/notes.txt
echo "root:x:0:0:the secret line of a file outside:/root:/bin/bash" >outside/secret.txt
for name in anna boris carl dora; do passing "$name" >"class/$name.txt"; done
ln -s ../outside/notes.txt class/anna.png           # a picture's name that links out, relative
ln -s "$work/outside/absent.png" class/boris.png    # and absolute, to a file not there yet
echo "the teacher's own file" >class/carl.png         # no picture of the program's: kept
ln -s anna.txt class/link-in.txt                      # a link in the folder: graded as what it names
ln -s ../outside/secret.txt class/link-out.txt
ln -s /dev/stdin class/link-stdin.txt
ln -s /dev/zero class/link-zero.txt
mkfifo class/fifo.txt
mkdir class/folder.txt
if [[ $(id -u) == 0 ]]; then mknod class/device.txt c 1 5; fi  # /dev/zero's numbers
{ printf '\x89PNG\r\n\x1a\n'; head -c 4000 /dev/urandom; } >class/binary.txt
printf '\x7fELF\x02\x01\x01\0rest of a program\n' >class/program.txt
passing $'Eva \u202eevil' >$'class/\u202eevil.txt'
# Huge files of lines that are not events: 64 MiB of checks, of task lines, of Checks made.
yes 'check kept' | head -c 67108864 >class/huge-checks.txt
yes 'task a line of the task' | head -c 67108864 >class/huge-task.txt
{ passing Huge; yes 'checked 1 3' | head -c 60000000; } >class/huge-checked.txt
outside_before=$(cd outside && ls -A | sort && cat ./*)
rows=$(ls -d class/*.txt | wc -l)

# The first grading writes dora.png, which the second one replaces: its own earlier picture.
timeout 120 "$efield" --grade "$lesson" class/dora.txt --pictures >/dev/null 2>&1
timeout 120 "$efield" --grade "$lesson" class --pictures --lang en >table.txt 2>err.txt
status=$?
[[ $status == 0 ]] || fail "grading the hostile folder ended with status $status: $(head -c 300 err.txt)"
[[ ! -s err.txt ]] || fail "grading wrote on stderr: $(head -c 300 err.txt)"

# row FILE: the table's row of FILE, blanks squeezed.
row() { row_in table.txt "class/$1"; }
while IFS='|' read -r file wanted; do
  [[ "$(row "$file")" == $wanted ]] || fail "the row of $file reads \"$(row "$file")\", not \"$wanted\""
done <<'EOF'
anna.txt|anna class/anna.txt 3 of 3 + + +
boris.txt|boris class/boris.txt 3 of 3 + + +
carl.txt|carl class/carl.txt 3 of 3 + + +
dora.txt|dora class/dora.txt 3 of 3 + + +
link-in.txt|anna class/link-in.txt 3 of 3 + + +
link-out.txt|- class/link-out.txt unreadable: a link outside the folder
link-stdin.txt|- class/link-stdin.txt unreadable: a link outside the folder
link-zero.txt|- class/link-zero.txt unreadable: a link outside the folder
fifo.txt|- class/fifo.txt unreadable: not a regular file (a FIFO)
folder.txt|- class/folder.txt unreadable: Is a directory
binary.txt|- class/binary.txt not a session: binary
program.txt|- class/program.txt not a session: binary
huge-checks.txt|- class/huge-checks.txt broken: line 1001: more than 1000 task and check lines, too many for a task
huge-task.txt|- class/huge-task.txt broken: line 1001: more than 1000 task and check lines, too many for a task
huge-checked.txt|- class/huge-checked.txt broken: line *: more than 500000 checked lines, too many for a script
EOF
if [[ -e class/device.txt ]]; then
  [[ "$(row device.txt)" == "- class/device.txt unreadable: not a regular file (a device)" ]] ||
    fail "the device's row reads \"$(row device.txt)\""
fi
[[ "$(grep -c '  class/' table.txt)" == "$rows" ]] || fail "not one row for each of the $rows files: $(cat table.txt)"
! grep -q 'secret\|root:' table.txt || fail "the table shows what a file outside holds: $(grep 'secret\|root:' table.txt)"
grep -qx '      note: no picture: class/anna.png is a link, left as it is' table.txt || fail "anna's picture refused without a note"
grep -qx '      note: no picture: class/boris.png is a link, left as it is' table.txt || fail "boris's picture refused without a note"
grep -qx "      note: no picture: class/carl.png is not a picture of this program, left as it is" table.txt ||
  fail "carl's picture refused without a note"

# Nothing outside the folder has changed or appeared; in it, only the pictures of the
# sessions graded, and the files that were there as they were.
[[ "$(cd outside && ls -A | sort && cat ./*)" == "$outside_before" ]] || fail "the folder outside has changed: $(ls -A outside)"
[[ -L class/anna.png && -L class/boris.png && "$(cat class/carl.png)" == "the teacher's own file" ]] ||
  fail "a picture's name that was not the program's was replaced"
for picture in dora link-in $'\u202eevil'; do
  [[ "$(identify -format '%m %wx%h' "class/$picture.png" 2>&1)" == "PNG 640x480" ]] || fail "class/$picture.png is no screen"
done
pictures=$(cd class && ls -A | grep '\.png$' | sort | tr '\n' ' ')
[[ "$pictures" == "$(printf '%s\n' anna.png boris.png carl.png dora.png link-in.png $'\u202eevil.png' | sort | tr '\n' ' ')" ]] ||
  fail "the pictures in the folder are: $pictures"
[[ -z "$(cd class && ls -A | grep -v '\.\(txt\|png\)$')" ]] || fail "left in the folder: $(ls -A class | grep -v '\.\(txt\|png\)$')"

# The rows onto a full disk: one line and status 2, never a success.
timeout 120 "$efield" --grade "$lesson" class --csv >/dev/full 2>err.txt
status=$?
[[ $status == 2 && "$(wc -l <err.txt)" == 1 ]] && grep -q '^efield: standard output: ' err.txt ||
  fail "the CSV onto a full disk: status $status, $(head -c 300 err.txt)"

# The grader killed while its sessions play: they end with it, long before their limit.
# The field lines of nineteen charges out to the bound raised to 98 000 px run far past it.
mkdir endless
write_endless_events | handed Endless "$lesson" >endless/a.txt
cp endless/a.txt endless/b.txt
"$efield" --grade "$lesson" endless --timeout 600 >/dev/null 2>&1 &
grader=$!
children=""
for _ in $(seq 100); do
  children=$(pgrep -P "$grader" | tr '\n' ' ')
  [[ -n $children ]] && break
  sleep 0.1
done
[[ -n $children ]] || fail "the grader started no session to play"
kill -TERM "$grader"
wait "$grader" 2>/dev/null
# playing PID: the process is there and not a zombie (one that no process reaps stays).
playing() { [[ -e /proc/$1/stat ]] && ! grep -q '^[0-9]* (.*) Z ' "/proc/$1/stat"; }
for _ in $(seq 50); do
  alive=""
  for child in $children; do playing "$child" && alive+="$child "; done
  [[ -z $alive ]] && break
  sleep 0.1
done
[[ -z $alive ]] || fail "sessions still playing 5 s after the grader was killed: $alive"
for child in $alive; do kill -KILL "$child"; done

end_checks "the hostile folder graded: $rows rows, nothing outside touched"
