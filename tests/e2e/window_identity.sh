#!/usr/bin/env bash
# What a desktop knows the window by: its class (WM_CLASS) is the id of the desktop entry,
# which names it again as StartupWMClass, and its icon (_NET_WM_ICON) is the program's own:
# pixel for pixel the icons the build installs, in each of their sizes up to 64 pixels.
#
#   bash window_identity.sh /path/to/efield
set -u

source "$(dirname "$0")/lib/xvfb.bash"
enter_virtual_display 180 "xdotool xprop convert python3" "$@"
source "$tools/../tests/lib/checks.bash"
desktop=$tools/../packaging/org.efield.efield.desktop
icons=$(dirname "$efield")/packaging/icons
sizes="16 22 24 32 48 64"

"$efield" --scale 1 2>window.err &
program=$!
window=$(window_of --pid "$program")
if [[ -z "$window" ]]; then
  fail "no window appeared within $patience s: $(cat window.err)"
else
  id=$(basename "$desktop" .desktop)
  class=$(xprop -id "$window" WM_CLASS)
  [[ "$class" == "WM_CLASS(STRING) = \"$id\", \"$id\"" ]] || fail "the window's class is not $id: $class"
  [[ "$(sed -n 's/^StartupWMClass=//p' "$desktop")" == "$id" ]] || fail "the desktop entry's StartupWMClass is not $id"

  # The icon property: for each icon its width, its height, then a pixel a number (alpha,
  # red, green, blue from the top byte down), against the pixels of the installed icons.
  xprop -id "$window" -notype 32c _NET_WM_ICON >icon.prop
  for size in $sizes; do convert "$icons/${size}x${size}/efield.png" -depth 8 "rgba:icon-$size.rgba"; done
  said=$(python3 - icon.prop $sizes 2>&1 <<'PY'
import re, sys
numbers = [int(n) for n in re.findall(r"\d+", open(sys.argv[1]).read().split("=", 1)[-1])]
shown = {}
while len(numbers) >= 2:
    width, height = numbers[0], numbers[1]
    pixels, numbers = numbers[2:2 + width * height], numbers[2 + width * height:]
    shown[width, height] = bytes(b for p in pixels for b in ((p >> 16) & 255, (p >> 8) & 255, p & 255, p >> 24))
sizes = [int(size) for size in sys.argv[2:]]
if sorted(shown) != [(size, size) for size in sizes]:
    sys.exit(f"the window's icon comes in the sizes {sorted(shown)}, not in those of the theme up to 64 pixels")
for size in sizes:
    rgba = open(f"icon-{size}.rgba", "rb").read()
    differing = sum(shown[size, size][i:i + 4] != rgba[i:i + 4] for i in range(0, len(rgba), 4))
    if differing:
        sys.exit(f"the window's {size} x {size} icon differs from the installed one in {differing} pixels")
PY
  ) || fail "$said"
fi
kill "$program" 2>/dev/null
wait "$program" 2>/dev/null
end_checks "the window's class is the desktop entry's id and its icon the program's"
