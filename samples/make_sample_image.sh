#!/usr/bin/env bash
# Makes the sample floppy image: a 720K FAT12 disk labelled "SAMPLE IMG",
# with dated files, a subdirectory tree, a hidden and a system file (left
# out when the disk is catalogued, as DOS leaves them out), a read-only file
# and a file with a long name.
#
#   samples/make_sample_image.sh [image]   (default: samples/generated/disk3.img)
#
# Needs mkfs.fat (dosfstools) and mcopy, mmd, mattrib (mtools).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
image=${1:-$here/generated/disk3.img}
for tool in mkfs.fat mcopy mmd mattrib; do
  command -v "$tool" >/dev/null || { echo "make_sample_image.sh: $tool is missing" >&2; exit 1; }
done
export MTOOLS_SKIP_CHECK=1
mkdir -p "$(dirname "$image")"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

put() {  # put DATE HOSTNAME DOSPATH CONTENT...
  local when=$1 name=$2 dos=$3
  shift 3
  printf "$@" > "$tmp/$name"
  touch -d "$when" "$tmp/$name"
  mcopy -m -i "$image" "$tmp/$name" "::$dos"
}

rm -f "$image"
mkfs.fat -C -F 12 -f 2 -R 1 -s 2 -r 112 -M 0xF9 -i 19870412 -n "SAMPLE IMG" "$image" 720 >/dev/null
# Directories are stamped with the disk's date, not today's.
SOURCE_DATE_EPOCH=545212800 mmd -i "$image" ::DOS ::TEXTS ::TEXTS/OLD
put "1987-04-12 09:00:00" command COMMAND.COM 'A stand-in for the command interpreter\r\n'
put "1987-04-12 09:00:02" io IO.SYS 'hidden system file\r\n'
put "1987-04-12 09:00:04" msdos MSDOS.SYS 'hidden system file\r\n'
put "1987-04-13 18:30:00" readme README.TXT 'A floppy image made by mkfs.fat and mtools.\r\n'
put "1987-04-14 10:10:10" fmt DOS/FORMAT.COM '%05000d' 0
put "1987-04-14 10:12:00" chk DOS/CHKDSK.COM '%09000d' 0
put "1987-05-01 12:00:00" letter TEXTS/LETTER.DOC 'Dear reader,\r\nthis disk is only an image.\r\n'
put "1987-05-02 12:00:00" notes "TEXTS/Meeting notes.txt" 'A long name: DOS sees MEETIN~1.TXT\r\n'
put "1986-01-31 23:59:58" old TEXTS/OLD/DRAFT.BAK 'an old draft\r\n'
mattrib -i "$image" +h +s ::IO.SYS ::MSDOS.SYS
mattrib -i "$image" +r ::COMMAND.COM
echo "made $image"
