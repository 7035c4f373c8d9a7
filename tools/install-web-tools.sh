#!/usr/bin/env bash
# Installs what the web page and its browser test need: Debian's emscripten and chromium
# (as root or through sudo), npm when there is none, and playwright-core, axe-core and
# @axe-core/playwright in tests/web from its lock file (no browser is downloaded; the test drives Debian's chromium). Says what it
# does; when something cannot be installed it says why and still succeeds, so its caller
# goes on (the browser test is then not registered).
set -u
cd "$(dirname "$0")/.."
packages=(emscripten chromium)
command -v npm >/dev/null || packages+=(npm)
tools/install-packages.sh "${packages[@]}" || echo "install-web-tools: could not install ${packages[*]}" >&2

web=tests/web
if ! command -v npm >/dev/null; then
  echo "install-web-tools: no npm, so no playwright-core in $web" >&2
  exit 0
fi
# Every module of package.json at its version, or npm ci installs them all from the lock file.
missing=
for module in playwright-core axe-core @axe-core/playwright; do
  wanted=$(sed -n "s|.*\"$module\": \"\(.*\)\".*|\1|p" $web/package.json)
  installed=$(sed -n 's/^  "version": "\(.*\)".*/\1/p' $web/node_modules/$module/package.json 2>/dev/null)
  [ "$wanted" = "$installed" ] || missing="$missing $module@$wanted"
done
[ -z "$missing" ] && exit 0
echo "installing$missing in $web"
(cd $web && PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error) ||
  echo "install-web-tools: npm ci failed in $web (no network or registry?)" >&2
exit 0
