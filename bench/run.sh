#!/usr/bin/env bash
# Builds the benchmarks and runs each with its default inputs. They are run
# by hand, never as part of the tests.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DDRAVENTO_BENCH=ON >/dev/null
cmake --build build-bench -j"$(nproc)" >/dev/null
for bench in build-bench/bench/*_bench; do
  echo "== $(basename "$bench")"
  "$bench"
done
