#!/usr/bin/env python3
"""DRAVENTO from the shell, as built: --find and --export on catalogue files.

- A catalogue with commas, quotes, control bytes and code page 437 letters
  in its names and texts is exported as CSV and JSON Lines; both are read
  back with Python's csv and json modules and compared field for field with
  the catalogue as the program holds it once loaded (G then W of the same
  file through the interactive program gives those bytes).
- --find through the real binary: exact lines on standard output, the exit
  status, the error on standard error, and the terminal's modes untouched.
- The sample disks of the README (samples/make_samples.sh, made in a scratch
  directory) are indexed in a pseudo-terminal, written, and then found and
  exported from the shell; the records agree with the directory trees.

Environment: DRAVENTO_BIN_DIR (where dravento is), DRAVENTO_SOURCE_DIR.
Skips (exit 0) when the program is not built.
"""

import csv
import io
import json
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import termios
import time

sys.dont_write_bytecode = True  # no __pycache__ in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from e2e_support import (Failure, Session, base_environment, check, program_path,  # noqa: E402
                         quit_program, run_tests, source_dir, write_config)

# The characters the PC screen shows for the bytes 0-31 and 127; the bytes
# 128-255 are code page 437's letters and signs.
LOW_GLYPHS = (" ☺☻♥♦♣♠•◘○◙♂♀♪♫☼►◄↕‼¶§▬↨↑↓→←∟↔▲▼")


def glyphs(data):
    """Code page 437 bytes as the text the programs give for them."""
    out = []
    for b in data:
        if b < 32:
            out.append(LOW_GLYPHS[b])
        elif b == 127:
            out.append("⌂")
        else:
            out.append(bytes([b]).decode("cp437"))
    return "".join(out)


# Catalogue files -----------------------------------------------------------

def catalogue_bytes(volumes, dirs, files):
    """A catalogue file. volumes: (name, total, free, files, dirs, date,
    bootable); dirs: (volume, path); files: (name, ext, date, time, size,
    volume field, dir, comment or None, category or None); all texts bytes."""
    data = b"DRAVENTO\n3.1\n" + struct.pack("<HHH", len(volumes), len(dirs), len(files))
    for name, total, free, nfiles, ndirs, date, boot in volumes:
        data += name.ljust(11) + struct.pack("<IIHHH", total, free, nfiles, ndirs, date) + boot
    for vol, path in dirs:
        data += struct.pack("<H", vol) + path + b"\n"
    for name, ext, date, clock, size, vol, d, comment, category in files:
        data += name.ljust(9, b"\0") + ext.ljust(4, b"\0") + struct.pack("<HHIHH", date, clock, size, vol, d)
        for text in (comment, category):
            data += b" " if text is None else b"C" + text + b"\n"
    return data


def read_catalogue(path):
    """The records of a catalogue file, texts as bytes."""
    data = open(path, "rb").read()
    check(data.startswith(b"DRAVENTO\n"), "%s is not a catalogue file" % path)
    at = data.index(b"\n", 9) + 1
    nvol, ndir, nfile = struct.unpack_from("<HHH", data, at)
    at += 6
    volumes = []
    for _ in range(nvol):
        total, free, fc, dc, date = struct.unpack_from("<IIHHH", data, at + 11)
        volumes.append({"name": data[at:at + 11], "total": total, "free": free, "files": fc,
                        "dirs": dc, "date": date, "bootable": data[at + 25:at + 26]})
        at += 26
    dirs = []
    for _ in range(ndir):
        end = data.index(b"\n", at + 2)
        dirs.append(data[at + 2:end])
        at = end + 1
    files = []
    for _ in range(nfile):
        name = data[at:at + 9].split(b"\0")[0]
        ext = data[at + 9:at + 13].split(b"\0")[0]
        date, clock, size, vol, d = struct.unpack_from("<HHIHH", data, at + 13)
        at += 25
        texts = []
        for _marker in range(2):
            if data[at] == 32:
                texts.append(None)
                at += 1
            else:
                end = data.index(b"\n", at + 1)
                texts.append(data[at + 1:end])
                at = end + 1
        files.append({"name": name, "ext": ext, "date": date, "time": clock, "size": size,
                      "volume": vol & 0x7FFF, "member": bool(vol & 0x8000), "dir": d,
                      "comment": texts[0], "category": texts[1]})
    return volumes, dirs, files


def iso_date(packed):
    return "%04d-%02d-%02d" % (1980 + (packed >> 9), (packed >> 5) & 15, packed & 31)


def iso_time(packed):
    return "%02d:%02d:%02d" % (packed >> 11, (packed >> 5) & 63, 2 * (packed & 31))


def expected_files(catalogue):
    """The file records an export of `catalogue` must give, as dicts of the
    JSON fields (texts absent as None)."""
    volumes, dirs, files = catalogue
    out = []
    for f in files:
        holder = files[f["dir"]] if f["member"] else f
        out.append({
            "disk": glyphs(volumes[f["volume"]]["name"]).rstrip(" "),
            "subdirectory": glyphs(dirs[holder["dir"]]),
            "name": glyphs(f["name"]),
            "extension": glyphs(f["ext"]),
            "archive_name": glyphs(holder["name"]) if f["member"] else "",
            "archive_extension": glyphs(holder["ext"]) if f["member"] else "",
            "size": f["size"],
            "date": iso_date(f["date"]),
            "time": iso_time(f["time"]),
            "comment": None if f["comment"] is None else glyphs(f["comment"]),
            "category": None if f["category"] is None else glyphs(f["category"]),
        })
    return out


def expected_volumes(catalogue):
    return [{"disk": glyphs(v["name"]).rstrip(" "), "total_bytes": v["total"], "free_bytes": v["free"],
             "files": v["files"], "subdirectories": v["dirs"], "indexed_date": iso_date(v["date"]),
             "bootable": v["bootable"] == b"Y"} for v in catalogue[0]]


def as_csv_rows(records):
    """The rows the CSV export gives for JSON-like records."""
    rows = []
    for r in records:
        row = []
        for key, value in r.items():
            if value is None:
                value = ""
            elif isinstance(value, bool):
                value = "Y" if value else "N"
            row.append(str(value))
        rows.append(row)
    return rows


# Running the program ---------------------------------------------------------

def dravento(args, cwd, env=None):
    """Runs dravento with arguments; (status, stdout bytes, stderr bytes)."""
    done = subprocess.run([program_path("dravento")] + args, cwd=cwd, capture_output=True, timeout=60,
                          stdin=subprocess.DEVNULL, env=base_environment(cwd, **(env or {})))
    return done.returncode, done.stdout, done.stderr


def exported(args, cwd, env=None):
    status, out, err = dravento(args, cwd, env)
    check(status == 0 and err == b"", "%s: status %s, errors %r" % (args, status, err))
    return out.decode("utf-8")


def load_and_write(work, env):
    """G then W of DRAVENTO.DIR in the interactive program: afterwards the
    file holds the catalogue as the program held it (the old file is .BAK)."""
    with Session("dravento", env=env, cwd=work) as s:
        s.expect("Name of input file (default DRAVENTO.DIR): ")
        s.send("\r")
        s.expect("Enter option")
        s.send("w")
        s.expect("Name of output file (default DRAVENTO.DIR): ")
        s.send("\r")
        s.expect("Written to disk")
        s.expect("Enter option")
        quit_program(s)


# The tests -------------------------------------------------------------------

TRICKY = catalogue_bytes(
    volumes=[(b"ARCHIVE \x8eL\x94", 368640, 1024, 4, 1, 0x0E26, b"Y"),
             (b'SAY "HI",X', 1474560, 0, 2, 1, 0x1A21, b"N")],
    dirs=[(0, b"Root"), (0, b"\\DOCS, OLD"), (1, b"\\CAF\x82")],
    files=[
        (b"CAF\x90", b"TXT", 0x0E26, 0x6000, 1200, 0, 0, b'Hello, "world"', b"Notes, misc"),
        (b"README", b"", 0x0C21, 0x4A3D, 10, 0, 1, b"a,b,,c", None),
        (b"CTRL", b"DOC", 0x0E26, 0x0001, 0, 0, 1, b"\x01smile\x1b[31m\x7f\ttab\rcr", b"\x02"),
        (b"\x80\x81\x82", b"\x83", 0x0E26, 0xBF7D, 4294967295, 0, 0, None, b"'single' \"double\""),
        (b"PACK", b"ARC", 0x1A21, 0x0000, 470, 1, 2, b"caf\x82 na\x8cve", None),
        (b"IN", b"TXT", 0x1A21, 0x0000, 14, 0x8001, 4, b'"quoted"', b'x"y'),
    ])


def test_export_reads_back_field_for_field():
    with tempfile.TemporaryDirectory(prefix="dravento-export-") as work:
        with open(os.path.join(work, "DRAVENTO.DIR"), "wb") as f:
            f.write(TRICKY)
        shutil.copy(os.path.join(work, "DRAVENTO.DIR"), os.path.join(work, "ORIGINAL.DIR"))
        write_config(os.path.join(work, "DRAVENTO.CNF"))
        env = {"DRVOCNF": "DRAVENTO.CNF"}

        files_csv = exported(["--export", "csv", "ORIGINAL.DIR"], work, env)
        files_jsonl = exported(["--export", "jsonl", "ORIGINAL.DIR"], work, env)
        volumes_csv = exported(["--export", "csv", "ORIGINAL.DIR", "--volumes"], work, env)
        volumes_jsonl = exported(["--export", "jsonl", "--volumes", "ORIGINAL.DIR"], work, env)

        load_and_write(work, env)
        held = read_catalogue(os.path.join(work, "DRAVENTO.DIR"))
        original = read_catalogue(os.path.join(work, "ORIGINAL.DIR"))

    # What the loader keeps of the names, sizes, dates and printable texts
    # is what the file holds: the comparisons below are not vacuous.
    check(expected_volumes(held) == expected_volumes(original), "volumes changed on loading")
    for was, now in zip(expected_files(original), expected_files(held)):
        for key in ("disk", "name", "extension", "archive_name", "size", "date", "time"):
            check(was[key] == now[key], "%s changed on loading: %r, %r" % (key, was, now))
    check(expected_files(held)[0]["comment"] == 'Hello, "world"', "comment 0 as loaded")

    files = expected_files(held)
    rows = list(csv.reader(io.StringIO(files_csv, newline="")))
    check(rows[0] == list(files[0].keys()), "CSV header: %r" % rows[0])
    check(rows[1:] == as_csv_rows(files), "CSV rows:\n%r\nwanted\n%r" % (rows[1:], as_csv_rows(files)))
    check(files_csv.count("\r\n") == len(files) + 1 and files_csv.endswith("\r\n"),
          "CSV records end with CR LF: %r" % files_csv)
    lines = files_jsonl.splitlines()
    check([json.loads(line) for line in lines] == files,
          "JSON Lines:\n%s\nwanted\n%r" % (files_jsonl, files))
    check(len(lines) == len(files) and files_jsonl.endswith("\n"), "one object a line")

    volumes = expected_volumes(held)
    rows = list(csv.reader(io.StringIO(volumes_csv, newline="")))
    check(rows[0] == list(volumes[0].keys()), "volume CSV header: %r" % rows[0])
    check(rows[1:] == as_csv_rows(volumes), "volume CSV rows: %r" % rows[1:])
    check([json.loads(line) for line in volumes_jsonl.splitlines()] == volumes,
          "volume JSON Lines: %s" % volumes_jsonl)


def test_find_status_output_and_terminal():
    with tempfile.TemporaryDirectory(prefix="dravento-find-") as work:
        with open(os.path.join(work, "DRAVENTO.DIR"), "wb") as f:
            f.write(TRICKY)
        with open(os.path.join(work, "TEXT.DIR"), "wb") as f:
            f.write(b"not a catalogue\n")
        # (arguments, status, the start of standard output and its end, standard error)
        cases = [
            (["--find", "caf\u00c9.*"], 0,
             "CAFÉ     TXT    1200   1/ 6/87  12:00:00  ARCHIVE ÄLö Root  Hello, \"world\"  (Notes, misc)\n", "", ""),
            # A text's code page 437 letters lose bit 7 on loading (the loader's rule).
            (["--find", "*.arc", "--sort", "-5"], 0,
             "PACK     ARC     470   1/ 1/93   0:00:00  SAY \"HI\",X  \\CAF", "ve\n", ""),
            (["--find", "*.txt", "--sort", "-5"], 0, "CAFÉ     TXT    1200", "[PACK.ARC]  \"quoted\"  (x\"y)\n", ""),
            (["--find", "NONE.*"], 1, "", "", ""),
            (["--find", "*.*", "TEXT.DIR"], 2, "", "", "TEXT.DIR is not a DRAVENTO database!\n"),
            (["--find", "*.*", "GONE.DIR"], 2, "", "", "File GONE.DIR not found\n"),
            (["--find", "*.*", "--sort", "12"], 2, "", "", "Illegal sort option 12\n"),
            (["--find"], 2, "", "", "dravento: --find needs a file spec\n"),
        ]
        for args, status, start, end, err in cases:
            got_status, got_out, got_err = dravento(args, work)
            shown = got_out.decode("utf-8")
            check(got_status == status, "%s: status %s, wanted %s" % (args, got_status, status))
            check(shown.startswith(start) and shown.endswith(end) and (start or end or not shown),
                  "%s: output %r, wanted %r ... %r" % (args, shown, start, end))
            check(got_err.decode("utf-8").startswith(err) and (err or not got_err),
                  "%s: errors %r, wanted %r" % (args, got_err, err))
        files_before = sorted(os.listdir(work))

        # With the terminal as standard input and output, the terminal's
        # modes are left as they were and nothing waits for a key.
        master, slave = os.openpty()
        try:
            modes = termios.tcgetattr(slave)
            started = time.monotonic()
            done = subprocess.run([program_path("dravento"), "--find", "*.TXT"], cwd=work, stdin=slave,
                                  stdout=slave, stderr=slave, timeout=30, env=base_environment(work))
            check(done.returncode == 0, "--find in a terminal: status %s" % done.returncode)
            check(termios.tcgetattr(slave) == modes, "--find changed the terminal's modes")
            check(time.monotonic() - started < 5, "--find waited")
            shown = os.read(master, 65536).decode("utf-8")
            check("CAFÉ     TXT" in shown and "IN       TXT" in shown, "terminal output: %r" % shown)
        finally:
            os.close(master)
            os.close(slave)
        check(sorted(os.listdir(work)) == files_before, "--find left files behind")


def test_sample_disks_from_the_readme():
    with tempfile.TemporaryDirectory(prefix="dravento-samples-") as scratch:
        generated = os.path.join(scratch, "generated")
        subprocess.run(["bash", os.path.join(source_dir(), "samples", "make_samples.sh")], check=True,
                       env=dict(os.environ, DRAVENTO_SAMPLES_OUT=generated),
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=120)
        work = os.path.join(generated, "work")
        disks = {"UTILITIES": os.path.join(generated, "disk1"), "GAMES": os.path.join(generated, "disk2")}
        env = {"DRVOCNF": "DRAVENTO.CNF", "DRVO_A": disks["UTILITIES"], "DRVO_B": disks["GAMES"]}
        with Session("dravento", env=env, cwd=work) as s:
            s.expect("Name of input file (default DRAVENTO.DIR): ")
            s.send("\r")
            s.expect("Enter option")
            s.send("a")
            s.expect("drive A, any other key if done: ")
            s.send(" ")
            s.expect("drive B, any other key if done: ")
            s.send(" ")
            s.expect("Enter option L,E,ENTER: ")
            s.send("e")
            s.expect("Enter name for this disk: ")
            s.send("games\r")
            s.expect("drive A, any other key if done: ")
            s.send("x")
            s.expect("Enter option")
            s.send("w")
            s.expect("Name of output file (default DRAVENTO.DIR): ")
            s.send("\r")
            s.expect("Written to disk")
            s.expect("Enter option")
            quit_program(s)

        status, out, err = dravento(["--find", "*.txt"], work, env)
        check(status == 0 and err == b"", "--find *.txt: %s %r" % (status, err))
        lines = out.decode("utf-8").splitlines()
        want = ["README   TXT      44   1/ 5/87   8:00:00  UTILITIES   Root",
                "LONGFI~1 TXT      40   4/ 1/86  11:11:10  UTILITIES   \\DOCS",
                "NOTES    TXT      12   1/ 2/87  14:00:00  GAMES       Root"]
        if shutil.which("arc"):
            want.append("FIRST    TXT      14   5/ 5/86   5:05:04  GAMES       Root[TOOLS.ARC]")
        check(lines == want, "--find *.txt on the samples:\n%s" % "\n".join(lines))
        status, out, _ = dravento(["--find", "*.*", "--sort", "-5"], work, env)
        sizes = [int(line[12:20]) for line in out.decode("utf-8").splitlines()]
        check(status == 0 and sizes == sorted(sizes, reverse=True) and len(sizes) >= 14,
              "--sort -5 sizes: %r" % sizes)

        rows = list(csv.DictReader(io.StringIO(exported(["--export", "csv"], work, env), newline="")))
        ordinary = [r for r in rows if not r["archive_name"]]
        # Every plain file of each disk (dot files are hidden, long names
        # have aliases) is one record, with its size, date and time.
        for disk, root in disks.items():
            seen = 0
            for folder, subdirs, names in os.walk(root):
                subdirs.sort()
                for name in names:
                    if name.startswith("."):
                        continue
                    path = os.path.join(folder, name)
                    rel = os.path.relpath(folder, root)
                    subdir = "Root" if rel == "." else "\\" + rel.replace("/", "\\").upper()
                    tm = time.localtime(os.stat(path).st_mtime)
                    base, _, ext = name.upper().rpartition(".") if "." in name else (name.upper(), "", "")
                    match = [r for r in ordinary if r["disk"] == disk and r["subdirectory"] == subdir
                             and int(r["size"]) == os.path.getsize(path)
                             and r["date"] == time.strftime("%Y-%m-%d", tm)
                             and r["time"] == "%02d:%02d:%02d" % (tm.tm_hour, tm.tm_min, tm.tm_sec // 2 * 2)]
                    if " " not in name and len(base) <= 8:
                        match = [r for r in match if (r["name"], r["extension"]) == (base, ext)]
                    check(len(match) == 1, "%s on %s: %r" % (rel + "/" + name, disk, match))
                    seen += 1
            check(seen == len([r for r in ordinary if r["disk"] == disk]), "files of %s" % disk)
        members = [(r["name"], r["extension"], r["archive_name"]) for r in rows if r["archive_name"]]
        if shutil.which("arc"):
            check(members == [("FIRST", "TXT", "TOOLS"), ("SECOND", "DOC", "TOOLS")], "members: %r" % members)
        volumes = [json.loads(line) for line in exported(["--export", "jsonl", "--volumes"], work, env).splitlines()]
        check([(v["disk"], v["bootable"], v["files"]) for v in volumes]
              == [("UTILITIES", True, 8), ("GAMES", False, len(rows) - 8)], "volumes: %r" % volumes)


def main():
    return run_tests([test_export_reads_back_field_for_field, test_find_status_output_and_terminal,
                      test_sample_disks_from_the_readme])


if __name__ == "__main__":
    sys.exit(main())
