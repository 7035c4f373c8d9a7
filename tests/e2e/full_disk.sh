#!/usr/bin/env bash
# A full disk (a small tmpfs, mounted when the machine allows it): a recording stops at
# its last whole event with one line and the session goes on, the file plays back; a snap
# that does not fit leaves the picture that was there as it was.
# Usage: bash full_disk.sh /path/to/efield
set -u
efield=$1
source "$(dirname "${BASH_SOURCE[0]}")/../lib/checks.bash"
disk=$work/disk
mkdir "$disk"
if ! mount -t tmpfs -o size=8k tmpfs "$disk" 2>/dev/null; then
  echo "skipped: no tmpfs can be mounted here (needs root)"
  exit 77
fi
trap 'umount "$disk"; rm -rf "$work"' EXIT

# A session of 2000 keys, far more than the disk holds once half of it is taken.
{
  echo "key Space"
  for _ in $(seq 2000); do echo "key 5"; done
} >"$work/long.txt"
head -c 4096 /dev/zero >"$disk/taken"
timeout 60 "$efield" --headless --script "$work/long.txt" --record "$disk/recording.txt" 2>"$work/err"
status=$?
[ "$status" -eq 3 ] || fail "the session ended with status $status, not 3: $(cat "$work/err")"
[ "$(cat "$work/err")" = "efield: $disk/recording.txt: No space left on device; the recording stops here
efield: script ended" ] || fail "stderr: $(cat "$work/err")"
size=$(stat -c %s "$disk/recording.txt")
[ "$size" -gt 3000 ] || fail "the recording holds only $size bytes"
[ "$(tail -c 1 "$disk/recording.txt" | od -An -c | tr -d ' ')" = '\n' ] || fail "the recording does not end with a whole line"
cp "$disk/recording.txt" "$work/played.txt"
timeout 60 "$efield" --headless --script "$work/played.txt" 2>"$work/err"
status=$?
[ "$status" -eq 3 ] && [ "$(cat "$work/err")" = "efield: script ended" ] ||
  fail "the recording played back ended with $status: $(cat "$work/err")"

# A picture over an old one on the full disk: refused with one line, the old one kept.
rm "$disk/recording.txt" "$disk/taken"
printf 'key Space\nsnap old.png\n' >"$disk/first.txt"
timeout 60 "$efield" --headless --script "$disk/first.txt" 2>/dev/null
cp "$disk/old.png" "$work/old.png"
printf 'key Space\nclick 300 200\ntype 9\nkey Enter\nclick 165 30\nsnap %s/old.png\n' "$disk" >"$work/second.txt"
head -c 1M /dev/zero >"$disk/filler" 2>/dev/null
timeout 60 "$efield" --headless --script "$work/second.txt" 2>"$work/err"
status=$?
[ "$status" -eq 2 ] || fail "the snap on a full disk ended with $status, not 2: $(cat "$work/err")"
[ "$(cat "$work/err")" = "efield: line 6: cannot write $disk/old.png: No space left on device" ] || fail "stderr: $(cat "$work/err")"
cmp -s "$disk/old.png" "$work/old.png" || fail "the failed snap changed the old picture"
[ "$(ls -A "$disk")" = "$(printf 'filler\nfirst.txt\nold.png')" ] || fail "left on the disk: $(ls -A "$disk")"

end_checks "a full disk cut the recording at a whole event and kept the old picture"
