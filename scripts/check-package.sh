#!/usr/bin/env bash
# Builds the Debian package from a release build and checks what it holds:
# the three programs and their man pages, unpacked into a scratch root, where
# each program answers --version with the suite's version.
set -euo pipefail
build=${1:-build}
cd "$(dirname "$0")/.."
rm -rf "$build/package"
(cd "$build" && cpack -G DEB -B package >/dev/null)
deb=$(ls "$build"/package/dravento_*_*.deb)
echo "-- $(basename "$deb")"
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
dpkg-deb -x "$deb" "$root"
version=$(sed -n 's/^project(dravento VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
for program in dravento gridlist volmerge; do
  test -x "$root/usr/bin/$program" || { echo "missing /usr/bin/$program" >&2; exit 1; }
  test -f "$root/usr/share/man/man1/$program.1" || { echo "missing the $program man page" >&2; exit 1; }
  grep -q "DRAVENTO $version" "$root/usr/share/man/man1/$program.1" || { echo "$program.1 has another version" >&2; exit 1; }
  [ "$("$root/usr/bin/$program" --version)" = "$program $version" ] || { echo "$program --version is not $version" >&2; exit 1; }
done
dpkg-deb -f "$deb" Depends | grep -q libstdc++ || { echo "the package names no dependencies" >&2; exit 1; }
echo "Package contents checked."
