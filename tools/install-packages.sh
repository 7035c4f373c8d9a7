#!/usr/bin/env bash
# Installs those of the given Debian packages that are missing, as root or through sudo.
# Says what it installs; when it cannot install, it names the packages and goes on.
set -u
missing=()
for p in "$@"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
echo "installing Debian packages: ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then
  run=()
elif command -v sudo >/dev/null && sudo -n true 2>/dev/null; then
  run=(sudo)
else
  echo "cannot install packages (not root, no sudo): ${missing[*]}" >&2
  exit 0
fi
export DEBIAN_FRONTEND=noninteractive

# apt-get with the given arguments. While another apt or dpkg holds a lock it needs, it
# waits and tries again, for about two minutes: apt-get itself waits for the lock of the
# package database (DPkg::Lock::Timeout), not for that of the package lists.
apt_get() {
  local error said=""
  for _ in $(seq 24); do
    if error=$("${run[@]}" apt-get -o DPkg::Lock::Timeout=120 "$@" 2>&1 >/dev/null); then
      [ -n "$error" ] && echo "$error" >&2
      return 0
    fi
    [[ "$error" == *"Could not get lock"* ]] || break
    [ -n "$said" ] || echo "waiting for another apt or dpkg to finish" >&2
    said=yes
    sleep 5
  done
  echo "$error" >&2
  return 1
}

apt_get update -qq && apt_get install -y -qq --no-install-recommends "${missing[@]}" ||
  { echo "apt-get failed for: ${missing[*]}" >&2; exit 1; }
