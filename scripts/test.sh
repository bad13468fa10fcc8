#!/usr/bin/env bash
# Runs every test: the include lines checked to run one way through the
# layers, the system headers checked to be included only by the host
# folder, src/ checked to hold no test code, the formatting checked, the release build (warnings are errors)
# with its unit and end-to-end tests, its programs checked to hold no test
# code and to load neither libarchive nor libdsk (only the decoder process
# does), the Debian package built and checked,
# the same tests again under AddressSanitizer and UndefinedBehaviorSanitizer,
# and each fuzz target for a bounded time.
set -euo pipefail
cd "$(dirname "$0")/.."

echo "== Layers"
bash scripts/check-layers.sh
bash scripts/check-system-headers.sh
bash scripts/check-test-code.sh

bash scripts/install-deps.sh

# JOBS sets how many compilers and tests run at once (default: every core).
jobs=${JOBS:-$(nproc)}
fuzz_seconds=${FUZZ_SECONDS:-20}

echo "== Formatting"
bash scripts/check-format.sh

echo "== Release build (warnings are errors) and tests"
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DDRAVENTO_STRICT=ON >/dev/null
cmake --build build -j"$jobs"
ctest --test-dir build --output-on-failure -j"$jobs" --timeout 300
echo "== The programs hold no test code, and load no decoding library"
bash scripts/check-test-code.sh build
bash scripts/check-libraries.sh build

echo "== Debian package"
bash scripts/check-package.sh build

echo "== AddressSanitizer + UndefinedBehaviorSanitizer build and tests"
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DDRAVENTO_SANITIZE=ON \
      -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g" >/dev/null
cmake --build build-asan -j"$jobs"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build-asan --output-on-failure -j"$jobs" --timeout 600

if command -v clang++ >/dev/null; then
  echo "== Fuzz targets, ${fuzz_seconds}s each"
  CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=Release -DDRAVENTO_FUZZ=ON \
        -DDRAVENTO_SANITIZE=ON >/dev/null
  cmake --build build-fuzz -j"$jobs" --target fuzzers
  for fuzzer in build-fuzz/fuzz/*; do
    [ -x "$fuzzer" ] || continue
    name=$(basename "$fuzzer")
    corpus=$(mktemp -d)
    echo "-- $name"
    # Inputs that once failed are replayed first; a new failure's input is
    # kept in the scratch folder, never in the tree.
    regressions=tests/fuzz_regressions/$name
    if [ -d "$regressions" ]; then
      replayed=$("$fuzzer" -rss_limit_mb=2048 -artifact_prefix="$corpus/" "$regressions"/* 2>&1 | grep -c '^Executed')
      echo "$replayed earlier failing inputs replayed"
    fi
    "$fuzzer" -max_total_time="$fuzz_seconds" -rss_limit_mb=2048 \
      -artifact_prefix="$corpus/" "$corpus" 2>&1 | tail -n 2
    rm -rf "$corpus"
  done
else
  echo "== clang++ not found: fuzz targets skipped"
fi
echo "All tests passed."
