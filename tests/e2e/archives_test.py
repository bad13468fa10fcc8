#!/usr/bin/env python3
"""Archive members in a real terminal: a directory disk in drive A holds one
archive of each kind (ARC and PAK written by arc, ZIP by zip, ARJ by arj, LZH
by a small writer here), a self-extracting ZIP and an ordinary program;
DRAVENTO indexes it with archive extraction on, and F with the spec *.* must
list every member behind its archive (none behind the ordinary program), named
[NAME.EXT] after it, with the names, sizes and dates that the archivers' own
listings (nomarch, zipinfo, arj, lhasa) give.

Environment: DRAVENTO_BIN_DIR (where dravento is), DRAVENTO_SOURCE_DIR.
Skips (exit 0) when the program or one of the tools is missing.
"""

import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import time

sys.dont_write_bytecode = True  # no __pycache__ in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from e2e_support import (Session, check, quit_program, run_tests, source_dir,  # noqa: E402
                         write_config)

TZ = "CET-1CEST,M3.5.0,M10.5.0/3"
MENU_KEY = "Hit any key for main menu..."
TOOLS = ("zip", "zipinfo", "arj", "lhasa", "nomarch")


def tool(*command):
    env = dict(os.environ, TZ=TZ)
    return subprocess.run(command, capture_output=True, text=True, env=env, check=True).stdout


def stamp(path, when):
    os.environ["TZ"] = TZ
    time.tzset()
    t = time.mktime(time.strptime(when, "%Y-%m-%d %H:%M:%S"))
    os.utime(path, (t, t))


# What the archivers list: (name without its path, size, "MM/DD/YY", "HH:MM")

def nomarch_members(archive):
    out = []
    for line in tool("nomarch", "-lvU", archive).splitlines():
        parts = line.split()
        if len(parts) >= 7:
            y, m, d = parts[5].split("-")
            out.append((parts[0], int(parts[4]), "%s/%s/%s" % (m, d, y[2:]), parts[6]))
    return out


def zipinfo_members(archive):
    out = []
    for line in tool("zipinfo", "-T", archive).splitlines():
        parts = line.split(None, 7)
        if len(parts) == 8 and len(parts[0]) == 10 and not parts[7].endswith("/"):
            when = parts[6]
            out.append((parts[7].rsplit("/", 1)[-1], int(parts[3]),
                        "%s/%s/%s" % (when[4:6], when[6:8], when[2:4]), "%s:%s" % (when[9:11], when[11:13])))
    return out


def arj_members(archive):
    out = []
    lines = tool("arj", "v", archive).splitlines()
    for i, line in enumerate(lines):
        if re.match(r"^\d{3}\) ", line):
            parts = lines[i + 1].split()
            yy, mm, dd = parts[5].split("-")
            out.append((line[5:].rsplit("/", 1)[-1], int(parts[2]), "%s/%s/%s" % (mm, dd, yy), parts[6][:5]))
    return out


def lhasa_members(archive):
    out = []
    for line in tool("lhasa", "v", archive).splitlines():
        m = re.match(r"^\[\S+\]\s+\d+\s+(\d+)\s.*?(\w{3}) +(\d+) +(\d{4}|\d\d:\d\d) (.*)$", line)
        if m:
            out.append((m.group(5).rsplit("/", 1)[-1], int(m.group(1)), m.group(2), m.group(3), m.group(4)))
    return out


# An LZH archive of levels 0, 1 and 2 ----------------------------------------

def crc16(data):
    crc = 0
    for b in data:
        crc ^= b
        for _ in range(8):
            crc = (crc >> 1) ^ 0xA001 if crc & 1 else crc >> 1
    return crc


def dos_stamp(y, mo, d, h, mi, s):
    return ((y - 1980) << 25) | (mo << 21) | (d << 16) | (h << 11) | (mi << 5) | (s // 2)


def lzh_level0(name, data, stamp_):
    body = b"-lh0-" + struct.pack("<IIIBBB", len(data), len(data), stamp_, 0x20, 0, len(name)) + name
    body += struct.pack("<H", crc16(data))
    return bytes([len(body), sum(body) & 0xFF]) + body + data


def lzh_level1(name, data, stamp_, directory):
    ext = b"\x02" + directory + b"\xff"
    body = b"-lh0-" + struct.pack("<IIIBBB", len(data) + len(ext) + 2, len(data), stamp_, 0x20, 1, len(name))
    body += name + struct.pack("<H", crc16(data)) + b"M" + struct.pack("<H", len(ext) + 2)
    return bytes([len(body), sum(body) & 0xFF]) + body + ext + struct.pack("<H", 0) + data


def lzh_level2(name, data, unix_time):
    exts = [b"\x00\x00\x00", b"\x01" + name]
    sizes = [len(e) + 2 for e in exts] + [0]
    header = bytearray(struct.pack("<H", 24 + 2 + sum(sizes[:-1])) + b"-lh0-")
    header += struct.pack("<IIIBBH", len(data), len(data), unix_time, 0x20, 2, crc16(data)) + b"U"
    header += struct.pack("<H", sizes[0])
    for e, following in zip(exts, sizes[1:]):
        header += e + struct.pack("<H", following)
    header[27:29] = struct.pack("<H", crc16(bytes(header)))
    return bytes(header) + data


def mz_program():
    """A DOS .EXE that only ends itself: MOV AX,4C00h; INT 21h."""
    code = b"\xb8\x00\x4c\xcd\x21"
    total = 32 + len(code)
    header = b"MZ" + struct.pack("<13H", total % 512, (total + 511) // 512, 0, 2, 0, 0xFFFF, 0, 0x100,
                                 0, 0, 0, 0x1C, 0)
    return header.ljust(32, b"\0") + code


# The disk ---------------------------------------------------------------------

def make_disk(scratch):
    disk = os.path.join(scratch, "disk")
    src = os.path.join(scratch, "src")
    os.makedirs(disk)
    os.makedirs(os.path.join(src, "sub"))
    fixtures = os.path.join(source_dir(), "tests", "fixtures", "arc")
    shutil.copy(os.path.join(fixtures, "MIXED.ARC"), os.path.join(disk, "OLD.ARC"))
    shutil.copy(os.path.join(fixtures, "SQUASH.ARC"), os.path.join(disk, "SQUASH.PAK"))
    files = [("read.me", b"hello\n", "1991-12-31 23:59:58"),
             ("Long File Name.text", b"".join(b"line %d\n" % i for i in range(900)), "2003-07-01 10:11:12"),
             ("sub/inner.dat", b"xy", "1999-03-28 01:59:58")]
    for rel, content, when in files:
        path = os.path.join(src, rel)
        with open(path, "wb") as f:
            f.write(content)
        stamp(path, when)
    names = [rel for rel, _, _ in files]
    subprocess.run(["zip", "-q", "-r", os.path.join(disk, "DOCS.ZIP")] + names[:2] + ["sub"],
                   cwd=src, check=True, env=dict(os.environ, TZ=TZ))
    for method, rel in zip(("-m0", "-m1", "-m4"), names):
        subprocess.run(["arj", "a", method, os.path.join(disk, "TOOLS.ARJ"), rel], cwd=src, check=True,
                       stdout=subprocess.DEVNULL, env=dict(os.environ, TZ=TZ))
    # A self-extracting ZIP: a small DOS program, then an archive zip made,
    # its offsets counted from the program's start (zip -A); and a program
    # that carries nothing.
    program = mz_program()
    with open(os.path.join(disk, "PLAIN.EXE"), "wb") as f:
        f.write(program)
    subprocess.run(["zip", "-q", os.path.join(src, "SFX.ZIP"), names[0]], cwd=src, check=True,
                   env=dict(os.environ, TZ=TZ))
    with open(os.path.join(disk, "INSTALL.EXE"), "wb") as f, open(os.path.join(src, "SFX.ZIP"), "rb") as z:
        f.write(program + z.read())
    subprocess.run(["zip", "-q", "-A", os.path.join(disk, "INSTALL.EXE")], check=True)
    with open(os.path.join(disk, "PACK.LZH"), "wb") as f:
        f.write(lzh_level0(b"LEVEL0.TXT", b"level zero", dos_stamp(1991, 12, 31, 23, 59, 58)) +
                lzh_level1(b"level one.text", b"level one", dos_stamp(1985, 1, 2, 3, 4, 6), b"sub") +
                lzh_level2(b"Level2.dat", b"level two", 1057054272) + b"\x00")
    return disk


def listed_entries(screen):
    """(name, ext, size, date, time, archive or None) of each listing line."""
    out = []
    pattern = re.compile(r"^(.{8}) (.{3})\s+(\d+)\s+(\s?\d\d?/\s?\d\d?/\s?\d\d?)\s+(\d\d?:\d\d):\d\d\s+"
                         r"ARCDISK\s+Root(?:\[(\S+)\])?$")
    for line in screen.split("\r\n"):
        m = pattern.match(line)
        if m:
            name = m.group(1).strip() + ("." + m.group(2).strip() if m.group(2).strip() else "")
            out.append((name, int(m.group(3)), m.group(4).strip().rjust(8).replace(" ", "0"),
                        m.group(5).rjust(5, "0"),
                        m.group(6)))
    return out


def expect_members(got, archive, members, names, date_of):
    """`got`: the listing's members of `archive`; `members`: the tool's."""
    check(len(got) == len(members), "%s: %d members listed, the tool lists %r" % (archive, len(got), members))
    for entry, member, name in zip(got, members, names):
        shown, size, day, clock, holder = entry
        check(holder == archive, "%s behind [%s], not [%s]" % (shown, holder, archive))
        check(shown == name, "%s: listed as %s, expected %s (tool: %r)" % (archive, shown, name, member))
        check(size == member[1], "%s in %s: size %d, the tool says %d" % (shown, archive, size, member[1]))
        want_day, want_clock = date_of(member)
        check(day == want_day, "%s in %s dated %s, the tool says %s" % (shown, archive, day, want_day))
        if want_clock:
            check(clock == want_clock, "%s in %s at %s, the tool says %s" % (shown, archive, clock, want_clock))


MONTHS = ["Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"]


def lhasa_date(member):
    _, _, month, day, year_or_time = member
    year = year_or_time[2:] if ":" not in year_or_time else None
    check(year is not None, "lhasa shows no year for %r" % (member,))
    return "%02d/%02d/%s" % (MONTHS.index(month) + 1, int(day), year), None


def test_every_kind_of_archive_lists_its_members():
    with tempfile.TemporaryDirectory(prefix="dravento-archives-") as scratch:
        run(scratch)


def run(scratch):
    disk = make_disk(scratch)
    work = os.path.join(scratch, "work")
    os.makedirs(work)
    write_config(os.path.join(work, "DRAVENTO.CNF"), expert_mode=True, extract_arc=True)
    env = {"DRVOCNF": "DRAVENTO.CNF", "DRVO_A": disk, "TZ": TZ}
    with Session("dravento", env=env, cwd=work) as s:
        s.expect("Name of input file")
        s.key("esc")
        s.expect("Enter option")
        s.send("a")
        s.expect("any other key if done: ")
        s.send(" ")
        s.expect("Enter option L,E,ENTER: ")
        s.send("e")
        s.expect("Enter name for this disk: ")
        s.send("arcdisk\r")
        s.expect("any other key if done: ", timeout=30)
        s.send("x")
        s.expect("Enter option")
        s.send("f")
        s.expect("ENTER to abort:")
        s.send("1\r")
        s.expect("Enter file selection spec: ")
        s.send("*.*\r")
        screen = s.expect(MENU_KEY).decode("utf-8", "replace")
        s.send(" ")
        s.expect("Enter option")
        quit_program(s)

    entries = listed_entries(screen)
    archives = [e[0] for e in entries if e[4] is None]
    check(archives == ["DOCS.ZIP", "INSTALL.EXE", "OLD.ARC", "PACK.LZH", "PLAIN.EXE", "SQUASH.PAK",
                       "TOOLS.ARJ"],
          "archives listed: %r\n%s" % (archives, screen))
    behind = {}
    current = None
    for e in entries:
        if e[4] is None:
            current = e[0]
            behind[current] = []
        else:
            check(current is not None and e[4] == current, "%r not right behind its archive" % (e,))
            behind[current].append(e)

    def plain(member):
        return member[2], member[3]

    expect_members(behind["OLD.ARC"], "OLD.ARC", nomarch_members(os.path.join(disk, "OLD.ARC")),
                   ["NOEXT", "RANDOM.BIN", "REPEAT.DOC", "RUNS.TXT", "SKEW.TXT", "lower.txt"], plain)
    expect_members(behind["SQUASH.PAK"], "SQUASH.PAK", nomarch_members(os.path.join(disk, "SQUASH.PAK")),
                   ["SKEW.TXT"], plain)
    expect_members(behind["DOCS.ZIP"], "DOCS.ZIP", zipinfo_members(os.path.join(disk, "DOCS.ZIP")),
                   ["READ.ME", "LONGFI~1.TEX", "INNER.DAT"], plain)
    expect_members(behind["INSTALL.EXE"], "INSTALL.EXE", zipinfo_members(os.path.join(disk, "INSTALL.EXE")),
                   ["READ.ME"], plain)
    check(behind["PLAIN.EXE"] == [], "an ordinary program has members: %r" % (behind["PLAIN.EXE"],))
    expect_members(behind["TOOLS.ARJ"], "TOOLS.ARJ", arj_members(os.path.join(disk, "TOOLS.ARJ")),
                   ["READ.ME", "LONGFI~1.TEX", "INNER.DAT"], plain)
    expect_members(behind["PACK.LZH"], "PACK.LZH", lhasa_members(os.path.join(disk, "PACK.LZH")),
                   ["LEVEL0.TXT", "LEVELO~1.TEX", "LEVEL2.DAT"], lhasa_date)


def main():
    return run_tests([test_every_kind_of_archive_lists_its_members], tools=TOOLS)


if __name__ == "__main__":
    sys.exit(main())
