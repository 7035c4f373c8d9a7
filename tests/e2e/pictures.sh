#!/usr/bin/env bash
# The example pictures: tools/render-pictures.sh (behind `make pictures`) renders one PNG
# per example script, each the picture committed beside its script.
# Usage: bash pictures.sh /path/to/efield
set -u
efield=$1
here=$(dirname "$(realpath "$0")")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
if ! command -v compare >/dev/null; then
  echo "skipped: compare (ImageMagick) is not installed"
  exit 77
fi

timeout 300 "$here/../../tools/render-pictures.sh" "$efield" "$work/pictures" >"$work/out" 2>"$work/err"
status=$?
[ "$status" -eq 0 ] || { echo "FAIL: rendering ended with status $status: $(cat "$work/err")"; exit 1; }

failures=0
scripts=("$here"/../../examples/*.txt)
[ -e "${scripts[0]}" ] || { echo "FAIL: no example scripts"; exit 1; }
for script in "${scripts[@]}"; do
  name=$(basename "$script" .txt)
  rendered="$work/pictures/$name.png"
  if [ ! -s "$rendered" ]; then
    echo "FAIL: no picture of $name.txt"
    failures=$((failures + 1))
    continue
  fi
  differing=$(compare -metric AE "$rendered" "${script%.txt}.png" null: 2>&1)
  if [ "$differing" != 0 ]; then
    echo "FAIL: $name.png differs from the committed picture in $differing pixels"
    failures=$((failures + 1))
  fi
done
extra=$(ls "$work/pictures" | grep -v '\.png$' | grep -v '\.svg$')
[ -z "$extra" ] || { echo "FAIL: rendering left behind: $extra"; failures=$((failures + 1)); }
[ "$failures" -eq 0 ] || exit 1
echo "all ${#scripts[@]} example pictures rendered as committed"
