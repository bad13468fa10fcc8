#!/usr/bin/env bash
# Builds the Debian package from a release build and checks what it holds,
# unpacked into a scratch root: the three programs, each answering --version
# with the suite's version and loading neither libarchive nor libdsk; the
# decoder process's program in /usr/libexec/dravento, which the
# installed dravento finds and which names its libraries among the
# package's dependencies; their man pages, gzipped, of that version; and in
# /usr/share/doc/dravento the plain-text manual DRAVENTO.DOC (the README and
# every man page), the copyright file, the changelog, gzipped, whose last
# entry is this version, and the companion index's description.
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
fail() { echo "$*" >&2; exit 1; }
doc=$root/usr/share/doc/dravento
test -f "$doc/DRAVENTO.DOC" || fail "missing /usr/share/doc/dravento/DRAVENTO.DOC"
grep -q "^DRAVENTO disk indexing programs, version $version" "$doc/DRAVENTO.DOC" || fail "DRAVENTO.DOC has another version"
awk 'FNR == NR { readme = readme $0 "\n"; next } { text = text $0 "\n" }
     END { exit index(text, readme) == 0 }' README.md "$doc/DRAVENTO.DOC" || fail "DRAVENTO.DOC lacks the README"
if grep -q $'\e\|\b' "$doc/DRAVENTO.DOC"; then fail "DRAVENTO.DOC holds escape sequences or overstrikes"; fi
for program in dravento gridlist volmerge; do
  test -x "$root/usr/bin/$program" || fail "missing /usr/bin/$program"
  page=$root/usr/share/man/man1/$program.1.gz
  test -f "$page" || fail "missing the $program man page, gzipped"
  test ! -e "$root/usr/share/man/man1/$program.1" || fail "the $program man page is also there unzipped"
  zcat "$page" | grep -q "DRAVENTO $version" || fail "$program.1 has another version"
  name_line=$(zcat "$page" | sed -n '/^\.SH NAME/{n;s/\\-/-/;p;q}')
  grep -qF "$name_line" "$doc/DRAVENTO.DOC" || fail "DRAVENTO.DOC lacks the $program man page"
  [ "$("$root/usr/bin/$program" --version)" = "$program $version" ] || fail "$program --version is not $version"
done
helper=$root/usr/libexec/dravento/dravento-decoder
test -x "$helper" || fail "missing /usr/libexec/dravento/dravento-decoder"
for program in dravento gridlist volmerge; do
  ! readelf -d "$root/usr/bin/$program" | grep NEEDED | grep -qE 'libarchive|libdsk|libseccomp' ||
    fail "$program loads a decoding library"
done
for library in libdsk4 libarchive13 libseccomp2; do
  dpkg-deb -f "$deb" Depends | grep -q "$library" || fail "the package does not depend on $library"
done
if command -v mformat >/dev/null && command -v dsktrans >/dev/null; then
  # The installed dravento decodes through the installed decoder.
  mformat -C -f 1440 -v PACKAGED -i "$root/disk.img" :: &&
    dsktrans -itype raw -otype imd "$root/disk.img" "$root/disk.imd" >/dev/null 2>&1
  (cd "$root" && env -u DRAVENTO_DECODER DRVOCNF=none.cnf ./usr/bin/dravento --add disk.imd \
     --catalogue PACKAGE.DIR >/dev/null) || fail "the installed dravento cannot add an ImageDisk image"
  (cd "$root" && DRVOCNF=none.cnf ./usr/bin/dravento --export csv --volumes PACKAGE.DIR) |
    grep -q '^PACKAGED,' || fail "the installed dravento did not read the ImageDisk image"
fi
zcat "$root/usr/share/man/man1/dravento.1.gz" | grep -q '/usr/share/doc/dravento/DRAVENTO\.DOC' ||
  fail "dravento(1) does not say where the DOC file is"
grep -q '^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' "$doc/copyright" ||
  fail "the copyright file is not in Debian's format"
gzip -t "$doc/changelog.gz" || fail "changelog.gz is no gzip file"
cmp -s docs/companion-index.md "$doc/companion-index.md" ||
  fail "missing or other /usr/share/doc/dravento/companion-index.md"
zcat "$doc/changelog.gz" | head -n 1 | grep -q "^dravento ($version) " || fail "the changelog's last entry is not $version"
dpkg-deb -f "$deb" Depends | grep -q libstdc++ || { echo "the package names no dependencies" >&2; exit 1; }
echo "Package contents checked."
