#!/usr/bin/env bash
# Builds DRAVENTO and starts it on the sample disks: drive A is
# samples/generated/disk1, drive B disk2, drive C the floppy image disk3.img,
# drive D the ImageDisk image disk4.imd, drive E the zipped image disk5.zip.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
bash scripts/install-deps.sh --build-only
# JOBS sets how many compilers run at once (default: every core).
jobs=${JOBS:-$(nproc)}
echo "Building DRAVENTO in build/ with $jobs jobs (a first build takes about 45 seconds on 4 cores)..."
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j"$jobs" >/dev/null
# The samples are made once; rm -rf samples/generated makes them afresh.
[ -d samples/generated/disk1 ] || bash samples/make_samples.sh >/dev/null
export DRVO_A="$root/samples/generated/disk1"
export DRVO_B="$root/samples/generated/disk2"
[ -f samples/generated/disk3.img ] && export DRVO_C="$root/samples/generated/disk3.img"
[ -f samples/generated/disk4.imd ] && export DRVO_D="$root/samples/generated/disk4.imd"
[ -f samples/generated/disk5.zip ] && export DRVO_E="$root/samples/generated/disk5.zip"
export DRVOCNF="${DRVOCNF:-$root/samples/generated/work/DRAVENTO.CNF}"
export DRVOPRN="${DRVOPRN:-$root/samples/generated/work/PRINTER.TXT}"
cd samples/generated/work
exec "$root/build/bin/dravento" "$@"
