#!/usr/bin/env bash
# Builds the Debian source and binary packages with dpkg-buildpackage from a copy of the
# checkout's files (those git knows, as they are in the working tree; every file when the
# tree is not a git checkout) in OUT/efield/, so that the packages land in OUT and the
# checkout stays as it was. Prints the packages it wrote.
# Usage: tools/build-deb.sh OUT
set -eu
out=$(realpath -m "$1")
top=$(cd "$(dirname "$0")/.." && pwd)
rm -rf "$out"
mkdir -p "$out/efield"
if git -C "$top" rev-parse --show-toplevel 2>/dev/null | grep -qxF "$top"; then
  cd "$top"
  git ls-files -z --cached --others --exclude-standard | while IFS= read -r -d '' file; do
    [[ -e $file || -L $file ]] && printf '%s\0' "$file"  # not a file deleted in the tree
  done | tar --null -cf - -T - | tar -xf - -C "$out/efield"
else
  (cd "$top" && tar -cf - --exclude='./build*' .) | tar -xf - -C "$out/efield"
fi
(cd "$out/efield" && dpkg-buildpackage -us -uc -j"$(nproc)") >"$out/build.log" 2>&1 ||
  { tail -30 "$out/build.log" >&2; echo "dpkg-buildpackage failed; its whole output is in $out/build.log" >&2; exit 1; }
ls "$out"/*.deb "$out"/*.dsc
