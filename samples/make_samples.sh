#!/usr/bin/env bash
# Makes the sample disks a new user can index at once:
#   samples/generated/disk1  a labelled "disk" (a directory tree)
#   samples/generated/disk2  an unlabelled one, with an ARC archive
#   samples/generated/disk3.img  a FAT12 floppy image (needs mtools and dosfstools)
#   samples/generated/disk4.imd  an ImageDisk image (needs dsktrans, from libdsk-utils)
#   samples/generated/disk5.zip  a zipped floppy image (needs zip)
#   samples/generated/work   the working directory (configuration, catalogue)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# DRAVENTO_SAMPLES_OUT puts them elsewhere (the tests make them in a scratch folder).
out="${DRAVENTO_SAMPLES_OUT:-$here/generated}"
rm -rf "$out"
mkdir -p "$out/disk1" "$out/disk2" "$out/work"

stamp() { touch -d "$1" "$2"; }

d=$out/disk1
mkdir -p "$d/UTIL/ARCHIVE" "$d/DOCS"
printf 'COMMAND.COM stands in for the boot file\r\n' > "$d/COMMAND.COM"
printf 'Sample utilities disk\r\nSee DOCS\\README.TXT\r\n' > "$d/README.TXT"
printf 'PATH A:\\UTIL\r\nPROMPT $P$G\r\n' > "$d/AUTOEXEC.BAT"
head -c 12345 /dev/zero > "$d/UTIL/SWEEP.COM"
head -c 40960 /dev/zero > "$d/UTIL/LIST.COM"
printf 'LIST shows text files one page at a time.\r\n\tTabs are expanded.\r\n' > "$d/DOCS/LIST.DOC"
printf 'A file with a long name gets an alias.\r\n' > "$d/DOCS/Long file name.txt"
printf 'hidden\r\n' > "$d/.hidden"
printf 'old\r\n' > "$d/UTIL/ARCHIVE/OLD.BAK"
# The label of a directory disk lives in the small file .dravento-label.
printf 'UTILITIES  \n' > "$d/.dravento-label"
stamp "1986-11-02 10:15:30" "$d/COMMAND.COM"
stamp "1987-01-05 08:00:00" "$d/README.TXT"
stamp "1986-12-24 17:45:58" "$d/AUTOEXEC.BAT"
stamp "1985-06-01 12:00:00" "$d/UTIL/SWEEP.COM"
stamp "1986-03-15 09:30:00" "$d/UTIL/LIST.COM"
stamp "1986-03-15 09:31:00" "$d/DOCS/LIST.DOC"
stamp "1984-02-29 23:59:58" "$d/UTIL/ARCHIVE/OLD.BAK"
stamp "1986-04-01 11:11:10" "$d/DOCS/Long file name.txt"

d=$out/disk2
mkdir -p "$d/GAMES"
head -c 30000 /dev/zero > "$d/GAMES/ROGUE.EXE"
printf 'Rogue: the dungeon awaits\r\n' > "$d/GAMES/ROGUE.DOC"
head -c 12345 /dev/zero > "$d/SWEEP.COM"
printf 'more notes\r\n' > "$d/NOTES.TXT"
stamp "1985-06-01 12:00:00" "$d/SWEEP.COM"
stamp "1986-08-08 08:08:08" "$d/GAMES/ROGUE.EXE"
stamp "1986-08-08 08:10:00" "$d/GAMES/ROGUE.DOC"
stamp "1987-01-02 14:00:00" "$d/NOTES.TXT"
if command -v arc >/dev/null; then
  tmp=$(mktemp -d)
  printf 'first member\r\n' > "$tmp/FIRST.TXT"
  printf 'second member, a little longer so that it is worth packing. %.0s' {1..20} > "$tmp/SECOND.DOC"
  stamp "1986-05-05 05:05:04" "$tmp/FIRST.TXT"
  stamp "1986-06-06 06:06:06" "$tmp/SECOND.DOC"
  (cd "$tmp" && arc a TOOLS.ARC FIRST.TXT SECOND.DOC >/dev/null)
  cp "$tmp/TOOLS.ARC" "$d/TOOLS.ARC"
  stamp "1986-06-07 07:00:00" "$d/TOOLS.ARC"
  rm -rf "$tmp"
fi

if [ -x "$here/make_sample_image.sh" ]; then
  bash "$here/make_sample_image.sh" "$out/disk3.img" || echo "(floppy image skipped)"
fi

# Two floppies in the shapes collections keep them in: a 360K disk as an
# ImageDisk image, a 720K one zipped.
small_floppy() {  # small_floppy IMAGE KILOBYTES LABEL DOSNAME TEXT
  local image=$1 tmp
  tmp=$(mktemp -d)
  mkfs.fat -C -n "$3" "$image" "$2" >/dev/null
  printf '%s\r\n' "$5" > "$tmp/file"
  touch -d "1991-09-17 10:00:00" "$tmp/file"
  MTOOLS_SKIP_CHECK=1 mcopy -m -i "$image" "$tmp/file" "::$4"
  rm -rf "$tmp"
}
if command -v mkfs.fat >/dev/null && command -v mcopy >/dev/null; then
  if command -v dsktrans >/dev/null; then
    small_floppy "$out/archived.img" 360 ARCHIVED README.TXT 'Kept as an ImageDisk image.'
    dsktrans -itype raw -otype imd "$out/archived.img" "$out/disk4.imd" >/dev/null 2>&1 ||
      echo "(ImageDisk image skipped)"
    rm -f "$out/archived.img"
  fi
  if command -v zip >/dev/null; then
    small_floppy "$out/ZIPPED.IMG" 720 ZIPPED NOTES.TXT 'Kept zipped.'
    (cd "$out" && zip -q disk5.zip ZIPPED.IMG) || echo "(zipped image skipped)"
    rm -f "$out/ZIPPED.IMG"
  fi
fi
# A configuration for the samples: indexing drives A: and B:, archive
# members catalogued, the four start-up categories; everything else at its
# default. The end-to-end tests' writer makes it.
python3 - "$here/../tests/e2e" "$out/work/DRAVENTO.CNF" <<'PY'
import sys
sys.path.insert(0, sys.argv[1])
from e2e_support import write_config
write_config(sys.argv[2], extract_arc=True, second_drive="B",
             categories={"B": "Business", "G": "Games", "U": "Utilities", "W": "Word Processing"})
PY
echo "Sample disks made in $out"
