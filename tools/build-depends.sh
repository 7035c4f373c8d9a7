#!/usr/bin/env bash
# Prints the Debian packages the program's build needs, one a line: the Build-Depends of
# debian/control without debhelper's own (the package build alone needs it) and, unless
# --check is given, without those marked <!nocheck> (the tests').
# Usage: tools/build-depends.sh [--check]
set -eu
with_tests=${1:-}
control=$(dirname "$0")/../debian/control
# The field with its continuation lines, then one entry a line.
sed -n '/^Build-Depends:/,/^[^ ]/{/^Build-Depends:/{s/^Build-Depends://;p;d};/^ /p}' "$control" |
  tr ',' '\n' | while read -r entry; do
    [ -n "$entry" ] || continue
    [[ $entry == *"<!nocheck>"* && $with_tests != --check ]] && continue
    name=${entry%%[ (<[]*}
    [[ $name == debhelper-compat ]] || echo "$name"
  done
