#!/usr/bin/env bash
# Checks which outside libraries the built programs load: dravento, gridlist
# and volmerge load neither libarchive nor libdsk (nor libseccomp) at start,
# directly or through another library, since every decoding of images and
# archives happens in the decoder process; dravento-decoder loads all three.
#   bash scripts/check-libraries.sh [BUILD]   (default build; its bin/ folder)
set -euo pipefail
cd "$(dirname "$0")/.."
bin=${1:-build}/bin
status=0
fail() {
  echo "$1" >&2
  status=1
}
decoding='libarchive\.so|libdsk\.so|libseccomp\.so'
for program in dravento gridlist volmerge; do
  [ -x "$bin/$program" ] || { fail "$bin/$program is not built"; continue; }
  if readelf -d "$bin/$program" | grep NEEDED | grep -qE "$decoding"; then
    fail "$program names a decoding library: $(readelf -d "$bin/$program" | grep NEEDED | grep -E "$decoding" | tr -s ' ')"
  fi
  if ldd "$bin/$program" | grep -qE "$decoding"; then
    fail "$program loads a decoding library at start: $(ldd "$bin/$program" | grep -E "$decoding" | tr -s ' \t' ' ')"
  fi
done
helper=$bin/dravento-decoder
if [ -x "$helper" ]; then
  for library in libarchive libdsk libseccomp; do
    readelf -d "$helper" | grep NEEDED | grep -q "$library\.so" || fail "dravento-decoder does not load $library"
  done
else
  fail "$helper is not built"
fi
[ "$status" -eq 0 ] && echo "Libraries hold: only dravento-decoder loads libarchive, libdsk and libseccomp"
exit "$status"
