#!/usr/bin/env bash
# The package of the program: `make install` into a DESTDIR (with PREFIX /usr, and with
# another PREFIX) puts exactly the expected files there and `make uninstall` takes them
# away again; the installed program runs; its icons, desktop entry, AppStream metadata,
# manual page and example lessons are what a desktop and a school expect and pass
# Debian's own checks. The Debian source and binary packages, built by dpkg-buildpackage
# from the checkout's files as `make deb` builds them: lintian finds nothing in any of
# them (no error, no warning, no info tag but those overridden with their reasons), the
# program is hardened and its debug symbols are in efield-dbgsym, the package holds the
# files of `make install`, declares dependencies this system satisfies, and installs into
# and is removed from a throw-away root with dpkg, leaving nothing behind.
#
#   bash check_package.sh BUILD-FOLDER
set -u
build=$(realpath "$1")
source_dir=$(realpath "$(dirname "${BASH_SOURCE[0]}")/../..")
for tool in desktop-file-validate appstreamcli man lintian dpkg-deb dpkg-buildpackage dh identify compare readelf apt-get; do
  command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit 77; }
done
source "$(dirname "${BASH_SOURCE[0]}")/../lib/checks.bash"

# The files of the package, below its prefix.
examples=$(cd "$source_dir/examples" && ls ./*.txt | sed 's|^\./||; s|\.txt$||')
lessons=$(cd "$source_dir/examples/lessons" && ls ./*.txt | sed 's|^\./||')
icon_sizes="16 22 24 32 48 64 128 256 512"
expected_files() {
  {
    printf '%s\n' bin/efield share/applications/org.efield.efield.desktop \
      share/doc/efield/changelog.gz share/doc/efield/copyright \
      share/icons/hicolor/scalable/apps/efield.svg \
      share/man/man1/efield.1.gz share/metainfo/org.efield.efield.metainfo.xml
    for size in $icon_sizes; do echo "share/icons/hicolor/${size}x${size}/apps/efield.png"; done
    for name in $examples; do
      printf '%s\n' "share/doc/efield/examples/$name.txt"
      for language in ru en; do
        printf '%s\n' "share/doc/efield/examples/$language/$name.png" "share/doc/efield/examples/$language/$name.svg"
      done
    done
    for lesson in $lessons; do echo "share/doc/efield/examples/lessons/$lesson"; done
  } | sed "s|^|$1/|" | sort
}

# The files (not folders) below folder, as paths relative to it.
files_below() { (cd "$1" && find . -type f -o -type l | sed 's|^\./||' | sort); }

# make install with PREFIX=/usr into a DESTDIR: exactly the expected files. The manifest of
# the installs below is the check's own: the one of an earlier install is put back.
manifest=$build/install_manifest.txt
[[ -f $manifest ]] && cp -p "$manifest" "$work/manifest.kept"
trap '[[ -f $work/manifest.kept ]] && cp -p "$work/manifest.kept" "$manifest" || rm -f "$manifest"; rm -rf "$work"' EXIT
root=$work/root
DESTDIR=$root cmake --install "$build" --prefix /usr >"$work/install.log" 2>&1 || fail "cmake --install failed: $(cat "$work/install.log")"
diff <(expected_files usr) <(files_below "$root") >"$work/diff" || fail "installed files differ from the expected ones: $(cat "$work/diff")"

# Another PREFIX: the same files below it.
DESTDIR=$work/opt cmake --install "$build" --prefix /opt/efield >/dev/null 2>&1 || fail "cmake --install --prefix /opt/efield failed"
diff <(expected_files opt/efield) <(files_below "$work/opt") >"$work/diff" || fail "files below PREFIX /opt/efield differ: $(cat "$work/diff")"

# The installed program is the program, and runs.
version=$("$build/efield" --version)
[[ "$("$root/usr/bin/efield" --version)" == "$version" ]] || fail "the installed program says \"$("$root/usr/bin/efield" --version)\", not \"$version\""

# The icon: a PNG of each size, drawn with its corners left transparent (a picture cut out
# of the screen would fill them), and the drawing itself for any other size.
for size in $icon_sizes; do
  icon=$root/usr/share/icons/hicolor/${size}x${size}/apps/efield.png
  [[ "$(identify -format '%m %wx%h' "$icon" 2>&1)" == "PNG ${size}x${size}" ]] || fail "$icon is not a ${size}x${size} PNG: $(identify "$icon" 2>&1)"
  [[ "$(convert "$icon" -format '%[fx:p{0,0}.a<0.1] %[fx:p{w/2,h/2}.a]' info: 2>&1)" == "1 1" ]] ||
    fail "the ${size}x${size} icon has no transparent corner and opaque middle"
done


# The examples: each script as it is in examples/, its Russian picture the one committed
# beside it, its English one of the same size with other texts.
for name in $examples; do
  doc=$root/usr/share/doc/efield/examples
  cmp -s "$doc/$name.txt" "$source_dir/examples/$name.txt" || fail "the installed $name.txt is not examples/$name.txt"
  differing=$(compare -metric AE "$doc/ru/$name.png" "$source_dir/examples/$name.png" null: 2>&1)
  [[ $differing == 0 ]] || fail "the installed ru/$name.png differs from examples/$name.png in $differing pixels"
  differing=$(compare -metric AE "$doc/en/$name.png" "$doc/ru/$name.png" null: 2>&1)
  [[ $differing =~ ^[1-9][0-9]*$ ]] || fail "the English picture of $name is not the Russian one in English: $differing"
done

# The lessons as they are in examples/lessons, each of them a script the installed
# program plays to its end.
for lesson in $lessons; do
  installed=$root/usr/share/doc/efield/examples/lessons/$lesson
  cmp -s "$installed" "$source_dir/examples/lessons/$lesson" || fail "the installed lessons/$lesson is not examples/lessons/$lesson"
  "$root/usr/bin/efield" --headless --timeout 60 --script "$installed" >/dev/null 2>"$work/lesson.err"
  status=$?
  [[ $status == 3 ]] || fail "the installed lesson $lesson played with status $status, not 3: $(cat "$work/lesson.err")"
done

# make uninstall takes away every file make install wrote, and the program's own folders.
"$source_dir/tools/uninstall.sh" "$manifest" "$work/opt" >"$work/uninstall.log" 2>&1 || fail "make uninstall failed: $(cat "$work/uninstall.log")"
left=$(files_below "$work/opt")
[[ -z "$left" ]] || fail "make uninstall left files behind: $left"
[[ -d $work/opt/opt/efield/share/doc/efield ]] && fail "make uninstall left the folder share/doc/efield"

# The desktop entry: valid without a word, not even a hint, in the menu once, under
# Education and there Physics, starting the installed program with the installed icon.
desktop=$root/usr/share/applications/org.efield.efield.desktop
desktop-file-validate "$desktop" >"$work/validate" 2>&1 || fail "desktop-file-validate: $(cat "$work/validate")"
[[ -s "$work/validate" ]] && fail "desktop-file-validate: $(cat "$work/validate")"
entry() { sed -n "s/^$1=//p" "$desktop"; }
[[ "$(entry Categories)" == "Education;Physics;" ]] || fail "Categories=$(entry Categories)"
[[ -x "$root/usr/bin/$(entry Exec)" ]] || fail "Exec=$(entry Exec) is not the installed program"
[[ -f "$root/usr/share/icons/hicolor/48x48/apps/$(entry Icon).png" ]] || fail "Icon=$(entry Icon) is not an installed icon"
[[ "$(entry StartupWMClass)" == "$(basename "$desktop" .desktop)" ]] ||
  fail "StartupWMClass=$(entry StartupWMClass) is not the id of the desktop entry, which the window's class is"

# The AppStream metadata: valid, offline and with the checks that fetch what it points to
# (it points to nothing that is not there, so these need no network either), and it
# launches the installed desktop entry.
metainfo=$root/usr/share/metainfo/org.efield.efield.metainfo.xml
for network in --no-net ""; do
  # shellcheck disable=SC2086  # no word for the check with the network
  appstreamcli validate $network --pedantic "$metainfo" >"$work/validate" 2>&1 || fail "appstreamcli validate $network: $(cat "$work/validate")"
done
grep -q "<launchable type=\"desktop-id\">$(basename "$desktop")</launchable>" "$metainfo" || fail "the metadata does not launch $(basename "$desktop")"
grep -q "<project_license>MIT</project_license>" "$metainfo" || fail "the metadata does not give the licence MIT"

# The manual page renders without a warning, names the version of the program, and
# describes every option that --help lists.
page=$root/usr/share/man/man1/efield.1.gz
MANWIDTH=80 man --warnings -l "$page" >"$work/man.txt" 2>"$work/man.err" || fail "man -l failed: $(cat "$work/man.err")"
[[ -s "$work/man.err" ]] && fail "man -l warns: $(cat "$work/man.err")"
for section in NAME SYNOPSIS OPTIONS "KEYS OF THE WINDOW" SCRIPTS "EXIT STATUS" FILES; do
  grep -q "^$section" "$work/man.txt" || fail "the manual page has no section $section"
done
# Its FILES name the folders of the examples and of the lessons, and every path below
# /usr/share it names, in its examples too, is one the package installs.
files=$(sed -n '/^FILES/,/^[A-Z]/p' "$work/man.txt")
for folder in /usr/share/doc/efield/examples /usr/share/doc/efield/examples/lessons; do
  grep -qE "^ +$folder\$" <<<"$files" || fail "the FILES of the manual page do not name $folder"
done
for path in $(grep -oE '/usr/share/[^ ,;:)]*[^ ,;:).]' "$work/man.txt" | sort -u); do
  [[ -e "$root$path" ]] || fail "the manual page names $path, which the package does not install"
done
number=$(cut -d' ' -f2 <<<"$version")
zcat "$page" | grep -q "^\.TH EFIELD 1 .*\"efield $number\"" || fail "the manual page is not of efield $number: $(zcat "$page" | head -1)"
for option in $("$build/efield" --help | grep -oE -- '(^| )--?[a-zA-Z][a-z-]*' | sort -u); do  # -h, --help, --scale, …
  sed -n '/^OPTIONS/,/^[A-Z]/p' "$work/man.txt" | grep -qE -- "^ +(-[a-zA-Z], )?$option( |,|$)" ||
    fail "the OPTIONS of the manual page do not describe $option"
  sed -n '/^SYNOPSIS/,/^[A-Z]/p' "$work/man.txt" | grep -qE -- "(^|[[ |])$option([] |]|$)" ||
    fail "the SYNOPSIS of the manual page lacks $option"
done

# The Debian packages, as `make deb` builds them: from a copy of the files in the build
# folder, so inside the checkout as a user's copy is. The suite runs on its own, so nocheck;
# but the checks of the copy that judge where its tree sits run on the copy's program,
# as the package's build runs them.
debs=$build/package-deb
trap '[[ -f $work/manifest.kept ]] && cp -p "$work/manifest.kept" "$manifest" || rm -f "$manifest"; rm -rf "$work" "$debs"' EXIT
DEB_BUILD_OPTIONS=nocheck DEB_BUILD_PROFILES=nocheck "$source_dir/tools/build-deb.sh" "$debs" >"$work/deb.log" 2>&1 ||
  fail "the Debian packages were not built: $(tail -20 "$work/deb.log")"
copy=$debs/efield
for check in command_line; do
  (cd "$copy/tests/e2e" && bash "$check.sh" "$(ls "$copy"/obj-*/efield)") >"$work/check.log" 2>&1 ||
    fail "the package's build tree fails $check.sh: $(grep FAIL "$work/check.log" || tail -5 "$work/check.log")"
done
deb=$(ls "$debs"/efield_*_*.deb 2>/dev/null | head -n 1)
dbgsym=$(ls "$debs"/efield-dbgsym_*.deb 2>/dev/null | head -n 1)
changes=$(ls "$debs"/efield_*.changes 2>/dev/null | head -n 1)
if [[ -z "$deb" || -z "$dbgsym" || -z "$changes" ]] || ! ls "$debs"/efield_*.dsc >/dev/null 2>&1; then
  fail "dpkg-buildpackage wrote no source package, efield, efield-dbgsym or .changes: $(ls "$debs")"
else
  # lintian on the source package and both binaries: nothing at all, pedantic tags
  # included, but for what debian/*lintian-overrides answers with its reasons.
  lintian --info --display-info --pedantic "$changes" >"$work/lintian" 2>&1 ||
    fail "lintian ended with status $?: $(grep -v '^N:' "$work/lintian" | head -20)"
  grep -E '^[EWIP]: ' "$work/lintian" && fail "lintian: $(grep -E '^[EWIP]: ' "$work/lintian")"

  # The same files as make install, the same program, hardened, with its debug symbols
  # in efield-dbgsym.
  dpkg-deb --contents "$deb" | awk '$1 !~ /^d/ {print $6}' | sed 's|^\./||' | sort >"$work/contents"
  diff <(expected_files usr) "$work/contents" >"$work/diff" || fail "the package's files differ: $(cat "$work/diff")"
  dpkg-deb -x "$deb" "$work/unpacked"
  program=$work/unpacked/usr/bin/efield
  [[ "$("$program" --version | cut -d' ' -f1-2)" == "$(cut -d' ' -f1-2 <<<"$version")" ]] || fail "the package's program says $("$program" --version)"
  readelf -d "$program" | grep -q 'FLAGS.*BIND_NOW' || fail "the package's program is not bound at start (-z now)"
  readelf -lW "$program" | grep -q GNU_RELRO || fail "the package's program has no read-only relocations"
  readelf -h "$program" | grep -q 'DYN (' || fail "the package's program is not position independent"
  readelf --dyn-syms -W "$program" | grep -q ' __stack_chk_fail' || fail "the package's program has no stack protector"
  readelf --dyn-syms -W "$program" | grep -qE ' __[a-z]+_chk(@| )' || fail "the package's program has no fortified functions"
  readelf -S "$program" | grep -q '\.debug_info' && fail "the package's program is not stripped"
  build_id=$(readelf -n "$program" | sed -n 's/.*Build ID: //p')
  dpkg-deb --contents "$dbgsym" | grep "usr/lib/debug/.build-id/${build_id:0:2}/${build_id:2}.debug" >/dev/null ||
    fail "efield-dbgsym holds no debug symbols of build id $build_id"

  depends=$(dpkg-deb --field "$deb" Depends)
  for library in libc6 libsdl2-2.0-0 libpng16-16; do
    [[ "$depends" == *"$library "* ]] || fail "the package does not depend on $library: Depends: $depends"
  done
  apt-get -s install "$deb" >"$work/apt.log" 2>&1 || fail "apt cannot install the package here: $(tail -5 "$work/apt.log")"
  # Installed and removed again with dpkg in a root of its own (dpkg needs root for it).
  if [[ $(id -u) == 0 ]]; then
    target=$work/dpkg-root
    mkdir -p "$target/var/lib/dpkg/info" "$target/var/lib/dpkg/updates" "$target/var/lib/dpkg/triggers"
    touch "$target/var/lib/dpkg/status"
    dpkg --root="$target" --log=/dev/null --force-depends -i "$deb" >"$work/dpkg.log" 2>&1 || fail "dpkg -i failed: $(cat "$work/dpkg.log")"
    diff <(expected_files usr) <(files_below "$target" | grep -v '^var/lib/dpkg/' | sort) >"$work/diff" ||
      fail "dpkg installed other files: $(cat "$work/diff")"
    [[ "$("$target/usr/bin/efield" --version)" == "$("$program" --version)" ]] || fail "the program installed by dpkg does not run"
    dpkg --root="$target" --log=/dev/null --purge efield >"$work/dpkg.log" 2>&1 || fail "dpkg --purge failed: $(cat "$work/dpkg.log")"
    left=$(cd "$target" && find . -mindepth 1 ! -path './var/lib/dpkg*' ! -path ./var/lib ! -path ./var | sed 's|^\./||')
    [[ -z "$left" ]] || fail "dpkg --purge left behind: $left"
  else
    echo "dpkg -i into a throw-away root needs root: checked with dpkg-deb --contents and lintian only"
  fi
fi

end_checks "all package checks passed"
