#!/usr/bin/env bash
# Checks that the shipped code holds no test code. In src/ only the test
# programs (*_test.cpp) and fuzz targets (*_fuzz.cpp) may be test code: no
# other file there may be named for tests or fixtures, nor include
# GoogleTest or the test support (tests/support/, included as
# "support/..."). Given a build folder (bash scripts/check-test-code.sh
# build), the programs it built (bin/*) must hold no symbol of GoogleTest
# or of the test support. Prints each finding and fails.
set -euo pipefail
cd "$(dirname "$0")/.."

status=0
fail() {
  echo "$1" >&2
  status=1
}

while IFS= read -r file; do
  name=${file##*/}
  case $name in
    *_test.cpp | *_fuzz.cpp) continue ;;
    *test* | *fixture* | *fuzz*) fail "$file: test code in src/ (only *_test.cpp and *_fuzz.cpp may be)" ;;
  esac
  while IFS= read -r hit; do
    fail "$file:$hit: test code included by a file that ships"
  done < <(grep -nE '^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"](gtest/|gmock/|support/)' "$file" || true)
done < <(find src -type f \( -name '*.h' -o -name '*.cpp' -o -name '*.in' \) | sort)

if [ $# -ge 1 ]; then
  build=$1
  # The test support's own names, and GoogleTest's.
  symbols='testing::|testing_support::|gtest|TestPlatform|MemoryDrive|ForwardingDrive|ProgramFixture|CatalogueFixture|walkDrive|hostMedia|fat_test::|disk_image_test::|archive_test::|editor_testing::|companion_test::|step_test::'
  found=0
  for program in "$build"/bin/*; do
    [ -x "$program" ] || continue
    found=1
    while IFS= read -r symbol; do
      fail "$program: holds the test symbol $symbol"
    done < <(nm -C "$program" | grep -E "$symbols" | head -n 5 || true)
  done
  [ "$found" -eq 1 ] || fail "$build/bin/ holds no program to check"
fi

if [ "$status" -eq 0 ]; then
  echo "No test code ships${1:+ (the programs of $1/bin/ checked too)}"
fi
exit "$status"
