#!/usr/bin/env python3
"""Indexing in a real terminal: DRAVENTO runs in a pseudo-terminal with
DRVO_A and DRVO_B mapped to two directories and ARC extraction on. The A
command reads a disk from A, the next from B (unlabelled, labelled there
and then with L), and A again, which replaces the first reading; L from the
menu relabels the disk in A; W writes the catalogue, whose records are then
checked against the directory trees and against `nomarch -lvU`.

Environment: DRAVENTO_BIN_DIR (where dravento is), DRAVENTO_SOURCE_DIR.
Skips (exit 0) when the program is not built.
"""

import os
import shutil
import struct
import subprocess
import sys
import tempfile
import time

sys.dont_write_bytecode = True  # no __pycache__ in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from e2e_support import (Failure, Session, make_disk, quit_program, run_tests,  # noqa: E402
                         source_dir, write_config, write_label)


def packed(path):
    tm = time.localtime(os.stat(path).st_mtime)
    date = ((tm.tm_year - 1980) << 9) | (tm.tm_mon << 5) | tm.tm_mday
    clock = (tm.tm_hour << 11) | (tm.tm_min << 5) | (tm.tm_sec // 2)
    return date, clock


def read_catalogue(path):
    data = open(path, "rb").read()
    if not data.startswith(b"DRAVENTO\n"):
        raise Failure("not a catalogue file")
    at = data.index(b"\n", 9) + 1
    volumes, dirs, files = struct.unpack_from("<HHH", data, at)
    at += 6
    vols = []
    for _ in range(volumes):
        name = data[at:at + 11].decode("latin-1")
        total, free, fc, dc, idate = struct.unpack_from("<IIHHH", data, at + 11)
        vols.append({"name": name, "files": fc, "dirs": dc, "bootable": chr(data[at + 25]),
                     "total": total})
        at += 26
    paths = []
    for _ in range(dirs):
        (vol,) = struct.unpack_from("<H", data, at)
        end = data.index(b"\n", at + 2)
        paths.append((vol, data[at + 2:end].decode("latin-1")))
        at = end + 1
    entries = []
    for _ in range(files):
        name = data[at:at + 9].split(b"\0")[0].decode("latin-1")
        ext = data[at + 9:at + 13].split(b"\0")[0].decode("latin-1")
        date, clock, size, vol, d = struct.unpack_from("<HHIHH", data, at + 13)
        at += 25
        for _marker in range(2):
            if data[at] != 32:
                at = data.index(b"\n", at + 1)
            at += 1
        entries.append({"name": name, "ext": ext, "date": date, "time": clock, "size": size,
                        "volume": vol & 0x7FFF, "member": bool(vol & 0x8000), "dir": d})
    return vols, paths, entries


def nomarch_listing(archive):
    out = subprocess.run(["nomarch", "-lvU", archive], capture_output=True, text=True).stdout
    members = []
    for line in out.splitlines():
        parts = line.split()
        if len(parts) >= 7:
            members.append((parts[0], int(parts[4]), parts[5], parts[6]))
    return members


def test_two_drives_replacement_and_labels():
    with tempfile.TemporaryDirectory(prefix="dravento-indexing-") as scratch:
        run(scratch)


def run(scratch):
    disk_a = os.path.join(scratch, "diska")
    disk_b = os.path.join(scratch, "diskb")
    make_disk(disk_a, [("README.TXT", 120, "1989-03-04 13:45:58"),
                       ("SYS/COMMAND.COM", 25307, "1987-04-07 12:00:00"),
                       ("SYS/DEEP/NOTE", 3, "1999-12-31 23:59:59")])
    os.makedirs(os.path.join(disk_a, "ARCS"))
    archive = os.path.join(disk_a, "ARCS", "MIXED.ARC")
    shutil.copy(os.path.join(source_dir(), "tests", "fixtures", "arc", "MIXED.ARC"), archive)
    write_label(disk_a, "FIRST")
    make_disk(disk_b, [("B.TXT", 2, "2001-01-01 01:01:00")])

    work = os.path.join(scratch, "work")
    os.makedirs(work)
    # Drives A: and B:, expert mode, ARC extraction on.
    write_config(os.path.join(work, "DRAVENTO.CNF"), expert_mode=True, extract_arc=True,
                 second_drive="B")
    env = {"DRVOCNF": "DRAVENTO.CNF", "DRVO_A": disk_a, "DRVO_B": disk_b}
    with Session("dravento", env=env, cwd=work) as s:
        s.expect("Name of input file")
        s.key("esc")
        s.expect("Enter option")
        s.send("a")
        s.expect("drive A, any other key if done: ")
        s.send(" ")
        s.expect("Volume name: FIRST      ")
        s.expect("drive B, any other key if done: ")
        s.send(" ")
        s.expect("Enter option L,E,ENTER: ")
        s.send("l")
        s.expect("Enter desired volume name: ")
        s.send("second\r")
        s.expect("New volume label written")
        s.expect("Volume name: SECOND     ")
        s.expect("drive A, any other key if done: ")
        s.send(" ")
        s.expect("replace it (Y/N)? ")
        s.send("y")
        s.expect("Volume FIRST       replaced")
        s.expect("drive B, any other key if done: ")
        s.send("x")
        s.expect("Enter option")
        s.send("l")
        s.expect("Volume name: FIRST      ")
        s.expect("Enter desired volume name: ")
        s.send("renamed\r")
        s.expect("Volume label changed")
        s.expect("Enter option")
        s.send("w")
        s.expect("Name of output file")
        s.send("\r")
        s.expect("Enter option")
        quit_program(s)

    label_b = open(os.path.join(disk_b, ".dravento-label"), "rb").read()
    if not label_b.startswith(b"SECOND"):
        raise Failure("label of disk B: %r" % label_b)
    label_a = open(os.path.join(disk_a, ".dravento-label"), "rb").read()
    if not label_a.startswith(b"RENAMED"):
        raise Failure("label of disk A: %r" % label_a)

    vols, paths, entries = read_catalogue(os.path.join(work, "DRAVENTO.DIR"))
    if [v["name"] for v in vols] != ["SECOND     ", "FIRST      "]:
        raise Failure("volumes: %r" % vols)
    if [v["bootable"] for v in vols] != ["N", "Y"]:
        raise Failure("bootable flags: %r" % vols)
    if paths != [(0, "Root"), (1, "\\ARCS"), (1, "\\SYS"), (1, "\\SYS\\DEEP")]:
        raise Failure("subdirectories: %r" % paths)
    first = [e for e in entries if e["volume"] == 1]
    if vols[1]["files"] != len(first) or vols[1]["dirs"] != 3:
        raise Failure("counts of FIRST: %r" % vols[1])
    want = [("README", "TXT", "README.TXT", 0), ("MIXED", "ARC", "ARCS/MIXED.ARC", 1)]
    members = nomarch_listing(archive)
    if len(members) != 6:
        raise Failure("nomarch lists %r" % members)
    got = first[:2]
    for e, (name, ext, rel, d) in zip(got, want):
        date, clock = packed(os.path.join(disk_a, rel))
        if (e["name"], e["ext"], e["dir"], e["size"], e["date"], e["time"], e["member"]) != \
                (name, ext, d, os.path.getsize(os.path.join(disk_a, rel)), date, clock, False):
            raise Failure("entry %r for %s" % (e, rel))
    archive_index = entries.index(first[1])
    for e, (mname, size, day, hm) in zip(first[2:8], members):
        shown = e["name"] + ("." + e["ext"] if e["ext"] else "")
        y, m, d = (int(x) for x in day.split("-"))
        hh, mm = (int(x) for x in hm.split(":"))
        if (shown, e["size"], e["member"], e["dir"]) != (mname, size, True, archive_index):
            raise Failure("member %r against nomarch %r" % (e, (mname, size)))
        if (e["date"] >> 9) + 1980 != y or (e["date"] >> 5) & 15 != m or e["date"] & 31 != d \
                or e["time"] >> 11 != hh or (e["time"] >> 5) & 63 != mm:
            raise Failure("member %r dated unlike nomarch %s %s" % (e, day, hm))
    rest = [(e["name"], e["ext"], e["dir"]) for e in first[8:]]
    if rest != [("COMMAND", "COM", 2), ("NOTE", "", 3)]:
        raise Failure("files after the archive: %r" % rest)


def main():
    return run_tests([test_two_drives_replacement_and_labels], tools=("nomarch",))


if __name__ == "__main__":
    sys.exit(main())
