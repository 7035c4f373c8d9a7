#!/usr/bin/env bash
# Removes what the last `make install` wrote, as MANIFEST (CMake's install_manifest.txt)
# lists it, below DESTDIR when it is given (as to make install), and then the folders of
# the program's own that are left empty (its folder of documentation and examples); the
# shared folders, such as the icon theme's, stay.
# Usage: tools/uninstall.sh MANIFEST [DESTDIR]
set -u
manifest=$1
destdir=${2:-}
if [ ! -f "$manifest" ]; then
  echo "uninstall: no $manifest: this build has installed nothing (make install writes it)" >&2
  exit 1
fi
status=0
while IFS= read -r listed || [[ -n $listed ]]; do  # its last line has no newline
  file=$destdir$listed
  [[ -e $file || -L $file ]] || continue
  if rm -f -- "$file"; then echo "removed $file"; else status=1; fi
done <"$manifest"
own=$destdir$(grep -m 1 -o '^.*/doc/efield/' "$manifest")
[ -d "$own" ] && [[ $own == */doc/efield/ ]] && find "$own" -depth -type d -empty -delete
exit $status
