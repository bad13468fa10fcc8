#!/usr/bin/env bash
# Builds the benchmarks and runs them; they are run by hand, never as part
# of the tests. Each side-by-side benchmark times the program's own path
# and its reference tool in turn and prints a table row per task and size,
# with "met" or "MISSED" beside each aim. Every figure of the README's
# Performance table is printed here.
#
#   bench/run.sh [--runs N] [--dir DIR]   (both passed to every benchmark)
#
# Files go to DIR, else /dev/shm, else $TMPDIR or /tmp. G then W is judged
# against a durable copy (read, write, fsync, rename, fsync the directory)
# on a file system that keeps what it is given: $TMPDIR (or /tmp) when that
# is no file system in memory, else build-bench/ in the tree (BENCH_DISK
# names another); in /dev/shm, where a sync keeps nothing and a durable copy
# is a plain copy, it is shown beside it, unjudged.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DDRAVENTO_STRICT=ON -DDRAVENTO_BENCH=ON >/dev/null
cmake --build build-bench -j5 >/dev/null
bin=build-bench/bench

# Every benchmark, and the reference tools it starts, runs on one CPU (the
# last this shell may use, or BENCH_CPU), so that neither side gains from
# other cores or loses to moves between them; BENCH_NO_PIN=1 runs unpinned.
pin=()
if command -v taskset >/dev/null && [ -z "${BENCH_NO_PIN:-}" ]; then
  cpu=${BENCH_CPU:-$(taskset -pc $$ | sed 's/.*: //; s/.*[,-]//')}
  pin=(taskset -c "$cpu")
  echo "(all runs on CPU $cpu)"
fi

for bench in indexing listing sort merge; do
  echo "== ${bench}_bench"
  "${pin[@]}" "$bin/${bench}_bench" "$@"
done

echo "== catalogue_file_bench (in memory: a sync keeps nothing there; shown, not judged)"
"${pin[@]}" "$bin/catalogue_file_bench" --aim none "$@"

disk="${BENCH_DISK:-${TMPDIR:-/tmp}}"
if [ "$(stat -f -c %T "$disk")" = tmpfs ]; then
  disk=build-bench/disk
  mkdir -p "$disk"
fi
echo "== catalogue_file_bench on $disk ($(stat -f -c %T "$disk"))"
"${pin[@]}" "$bin/catalogue_file_bench" --dir "$disk" "$@"

echo "== peak memory of one G then W at the format's maximum"
for texts in "" --texts; do
  if [ -x /usr/bin/time ]; then
    /usr/bin/time -v "$bin/catalogue_file_bench" --peak 65533 $texts 2>&1 |
      grep -E "^G then W|Maximum resident"
  else
    "$bin/catalogue_file_bench" --peak 65533 $texts
  fi
done

for bench in alias_index fat_index catalogue_memory; do
  echo "== ${bench}_bench"
  "${pin[@]}" "$bin/${bench}_bench"
done

echo "== collection_reports_bench (whole processes: --duplicates, --match, --find with an index)"
"${pin[@]}" "$bin/collection_reports_bench" "$@"

echo "== find_command_bench (whole processes: dravento --find against grep)"
"${pin[@]}" "$bin/find_command_bench"

echo "== disk_image_changer_bench (the A command in a whole process against mtools)"
"${pin[@]}" "$bin/disk_image_changer_bench" "$@"

# The runs with several workers must have the processors to run on: this
# benchmark pins only its one-worker runs and their references.
echo "== addition_bench (dravento --add in whole processes against mtools)"
"$bin/addition_bench" ${cpu:+--pin "$cpu"} "$@"
