#!/usr/bin/env bash
# The package of the program: `make install` into a DESTDIR (with PREFIX /usr, and with
# another PREFIX) puts exactly the expected files there, the installed program runs, the
# desktop entry, the AppStream metadata and the manual page pass Debian's own checks, the
# manual page describes every option of --help, and the Debian package built by CPack
# holds the same files, declares dependencies this system satisfies, passes lintian, and
# installs into and is removed from a throw-away root with dpkg.
#
#   bash check_package.sh BUILD-FOLDER
set -u
build=$(realpath "$1")
for tool in cpack desktop-file-validate appstreamcli man lintian dpkg-deb identify apt-get; do
  command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit 77; }
done
source "$(dirname "${BASH_SOURCE[0]}")/../lib/checks.bash"

# The files of the package, below its prefix.
expected_files() {
  printf '%s\n' bin/efield \
    share/applications/org.efield.efield.desktop \
    share/doc/efield/changelog.gz share/doc/efield/copyright \
    share/icons/hicolor/128x128/apps/efield.png share/icons/hicolor/256x256/apps/efield.png \
    share/icons/hicolor/48x48/apps/efield.png share/icons/hicolor/64x64/apps/efield.png \
    share/man/man1/efield.1.gz share/metainfo/org.efield.efield.metainfo.xml | sed "s|^|$1/|" | sort
}

# The files (not folders) below folder, as paths relative to it.
files_below() { (cd "$1" && find . -type f -o -type l | sed 's|^\./||' | sort); }

# make install with PREFIX=/usr into a DESTDIR: exactly the expected files.
root=$work/root
DESTDIR=$root cmake --install "$build" --prefix /usr >"$work/install.log" 2>&1 || fail "cmake --install failed: $(cat "$work/install.log")"
diff <(expected_files usr) <(files_below "$root") >"$work/diff" || fail "installed files differ from the expected ones: $(cat "$work/diff")"

# Another PREFIX: the same files below it.
DESTDIR=$work/opt cmake --install "$build" --prefix /opt/efield >/dev/null 2>&1 || fail "cmake --install --prefix /opt/efield failed"
diff <(expected_files opt/efield) <(files_below "$work/opt") >"$work/diff" || fail "files below PREFIX /opt/efield differ: $(cat "$work/diff")"

# The installed program is the program, and runs.
version=$("$build/efield" --version)
[[ "$("$root/usr/bin/efield" --version)" == "$version" ]] || fail "the installed program says \"$("$root/usr/bin/efield" --version)\", not \"$version\""

# The icon: a PNG of each size, with the colours of the program's screen.
for size in 48 64 128 256; do
  icon=$root/usr/share/icons/hicolor/${size}x${size}/apps/efield.png
  [[ "$(identify -format '%m %wx%h' "$icon" 2>&1)" == "PNG ${size}x${size}" ]] || fail "$icon is not a ${size}x${size} PNG: $(identify "$icon" 2>&1)"
done
colours=$(identify -format '%k' "$root/usr/share/icons/hicolor/128x128/apps/efield.png")
[[ $colours -ge 4 && $colours -le 16 ]] || fail "the 128x128 icon has $colours colours, not those of the 16-colour screen"

# The desktop entry: valid, in the menu under Education, Science and Physics, starting
# the installed program with the installed icon.
desktop=$root/usr/share/applications/org.efield.efield.desktop
desktop-file-validate "$desktop" >"$work/validate" 2>&1 || fail "desktop-file-validate: $(cat "$work/validate")"
grep -v ': hint: ' "$work/validate" | grep -q . && fail "desktop-file-validate: $(cat "$work/validate")"
entry() { sed -n "s/^$1=//p" "$desktop"; }
[[ "$(entry Categories)" == "Education;Science;Physics;" ]] || fail "Categories=$(entry Categories)"
[[ -x "$root/usr/bin/$(entry Exec)" ]] || fail "Exec=$(entry Exec) is not the installed program"
[[ -f "$root/usr/share/icons/hicolor/48x48/apps/$(entry Icon).png" ]] || fail "Icon=$(entry Icon) is not an installed icon"

# The AppStream metadata: valid, and it launches the installed desktop entry.
metainfo=$root/usr/share/metainfo/org.efield.efield.metainfo.xml
appstreamcli validate --no-net --pedantic "$metainfo" >"$work/validate" 2>&1 || fail "appstreamcli validate: $(cat "$work/validate")"
grep -q "<launchable type=\"desktop-id\">$(basename "$desktop")</launchable>" "$metainfo" || fail "the metadata does not launch $(basename "$desktop")"

# The manual page renders without a warning, names the version of the program, and
# describes every option that --help lists.
page=$root/usr/share/man/man1/efield.1.gz
MANWIDTH=80 man --warnings -l "$page" >"$work/man.txt" 2>"$work/man.err" || fail "man -l failed: $(cat "$work/man.err")"
[[ -s "$work/man.err" ]] && fail "man -l warns: $(cat "$work/man.err")"
for section in NAME SYNOPSIS OPTIONS "KEYS OF THE WINDOW" SCRIPTS "EXIT STATUS" FILES; do
  grep -q "^$section" "$work/man.txt" || fail "the manual page has no section $section"
done
number=$(cut -d' ' -f2 <<<"$version")
zcat "$page" | grep -q "^\.TH EFIELD 1 .*\"efield $number\"" || fail "the manual page is not of efield $number: $(zcat "$page" | head -1)"
for option in $("$build/efield" --help | grep -oE -- '(^| )--?[a-zA-Z][a-z-]*' | sort -u); do  # -h, --help, --scale, …
  sed -n '/^OPTIONS/,/^[A-Z]/p' "$work/man.txt" | grep -qE -- "^ +(-[a-zA-Z], )?$option( |,|$)" ||
    fail "the OPTIONS of the manual page do not describe $option"
done

# The Debian package holds the same files below /usr.
(cd "$build" && cpack -G DEB -B "$work/deb" >"$work/cpack.log" 2>&1) || fail "cpack failed: $(cat "$work/cpack.log")"
deb=$(ls "$work"/deb/efield_*.deb 2>/dev/null | head -n 1)
if [[ -z "$deb" ]]; then
  fail "cpack wrote no efield_*.deb: $(cat "$work/cpack.log")"
else
  dpkg-deb --contents "$deb" | awk '$1 !~ /^d/ {print $6}' | sed 's|^\./||' | sort >"$work/contents"
  diff <(expected_files usr) "$work/contents" >"$work/diff" || fail "the package's files differ: $(cat "$work/diff")"
  depends=$(dpkg-deb --field "$deb" Depends)
  for library in libc6 libsdl2-2.0-0 libpng16-16; do
    [[ "$depends" == *"$library "* ]] || fail "the package does not depend on $library: Depends: $depends"
  done
  apt-get -s install "$deb" >"$work/apt.log" 2>&1 || fail "apt cannot install the package here: $(tail -5 "$work/apt.log")"
  # lintian: no error and no warning (its informational tags are shown, not counted).
  lintian --display-info "$deb" >"$work/lintian" 2>/dev/null
  grep -E '^[EW]: ' "$work/lintian" && fail "lintian: $(grep -E '^[EW]: ' "$work/lintian")"
  # Installed and removed again with dpkg in a root of its own (dpkg needs root for it).
  if [[ $(id -u) == 0 ]]; then
    target=$work/dpkg-root
    mkdir -p "$target/var/lib/dpkg/info" "$target/var/lib/dpkg/updates" "$target/var/lib/dpkg/triggers"
    touch "$target/var/lib/dpkg/status"
    dpkg --root="$target" --log=/dev/null --force-depends -i "$deb" >"$work/dpkg.log" 2>&1 || fail "dpkg -i failed: $(cat "$work/dpkg.log")"
    diff <(expected_files usr) <(files_below "$target" | grep -v '^var/lib/dpkg/') >"$work/diff" ||
      fail "dpkg installed other files: $(cat "$work/diff")"
    [[ "$("$target/usr/bin/efield" --version)" == "$version" ]] || fail "the program installed by dpkg does not run"
    dpkg --root="$target" --log=/dev/null -r efield >"$work/dpkg.log" 2>&1 || fail "dpkg -r failed: $(cat "$work/dpkg.log")"
    left=$(files_below "$target" | grep -v '^var/lib/dpkg/')
    [[ -z "$left" ]] || fail "dpkg -r left files behind: $left"
  else
    echo "dpkg -i into a throw-away root needs root: checked with dpkg-deb --contents and lintian only"
  fi
fi

end_checks "all package checks passed"
