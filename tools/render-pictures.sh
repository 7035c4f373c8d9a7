#!/usr/bin/env bash
# Renders every example script headless: examples/NAME.txt gives OUT/NAME.png and
# OUT/NAME.svg, the screen once the script is used up, in the language LANGUAGE (ru, the
# default, or en).
# Usage: tools/render-pictures.sh EFIELD OUT [LANGUAGE]
set -u
efield=$1
out=$2
language=${3:-ru}
examples=$(dirname "$0")/../examples
mkdir -p "$out" || exit 1
failed=0
for script in "$examples"/*.txt; do
  name=$(basename "$script" .txt)
  # The copy lies in OUT, so that its snap, relative to the script's folder, lands there.
  played="$out/$name.playing.txt"
  { cat "$script"; printf '\nsnap %s.png\nsnap %s.svg\n' "$name" "$name"; } >"$played"
  "$efield" --headless --lang "$language" --script "$played" 2>"$out/$name.err"
  status=$?
  if [ "$status" -eq 3 ] && [ -s "$out/$name.png" ] && [ -s "$out/$name.svg" ]; then  # 3: the script was used up
    echo "$out/$name.png"
    echo "$out/$name.svg"
    rm -f "$out/$name.err"
  else
    echo "$script: ended with status $status: $(cat "$out/$name.err")" >&2
    failed=1
  fi
  rm -f "$played"
done
exit $failed
