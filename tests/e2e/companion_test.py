#!/usr/bin/env python3
"""The companion index end to end, as a collector would use it.

A folder of floppy images made with mtools (long names on them), one of
them also as an ImageDisk image and zipped, is read by the interactive
program in a pseudo-terminal after K asked for checksums; W writes
DRAVENTO.DIR and DRAVENTO.DIX. Then, from the shell: the index is a real
SQLite database (the sqlite3 shell reads it, its checksums are Python's
own of the same bytes), --find finds a long name, --export carries the
notes, --duplicates groups the copies and the images of one disk, and
--match tells the known dump, the known disk in another container and the
unknown disk apart against a DAT made here. A catalogue without an index
is written and read exactly as before.

Environment: DRAVENTO_BIN_DIR (where dravento is). Skips (exit 0) when the
program is not built or mtools, zip or dsktrans are missing.
"""

import csv
import hashlib
import io
import os
import shutil
import subprocess
import sys
import tempfile
import zlib

sys.dont_write_bytecode = True  # no __pycache__ in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from e2e_support import (Session, base_environment, check, program_path, quit_program,  # noqa: E402
                         run_tests, write_config)

ENV = {"MTOOLS_SKIP_CHECK": "1"}


def sh(*args, cwd=None):
    subprocess.run(args, check=True, cwd=cwd, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                   env=dict(os.environ, **ENV))


def floppy(path, label, files):
    """A 720K FAT12 image labelled `label` holding `files` (name, bytes);
    names that are not 8.3 names get VFAT long names."""
    sh("mkfs.fat", "-C", "-n", label, path, "720")
    for name, data in files:
        host = path + ".file"
        with open(host, "wb") as f:
            f.write(data)
        sh("mcopy", "-i", path, host, "::" + name)
        os.remove(host)


def sums(data):
    return "%08x" % (zlib.crc32(data) & 0xFFFFFFFF), hashlib.sha1(data).hexdigest()


def dravento(args, cwd):
    done = subprocess.run([program_path("dravento")] + args, cwd=cwd, capture_output=True, timeout=60,
                          stdin=subprocess.DEVNULL, env=base_environment(cwd, DRVOCNF="DRAVENTO.CNF"))
    return done.returncode, done.stdout.decode("utf-8"), done.stderr.decode("utf-8")


NOTICE = b"(c) 1987 the authors\n"
GAME = bytes(range(256)) * 40


def make_collection(scratch):
    """The images (a folder the changer reads), and the bytes of the raw
    image that is there three times: raw, as ImageDisk, zipped."""
    folder = os.path.join(scratch, "collection")
    made = os.path.join(scratch, "made")
    os.makedirs(folder)
    os.makedirs(made)
    floppy(os.path.join(folder, "1-games.img"), "GAMES", [("COPYRIGHT.txt", NOTICE),
                                                          ("Space Game.exe", GAME)])
    floppy(os.path.join(folder, "2-other.img"), "OTHER", [("NOTES.TXT", b"other notes\n"),
                                                          ("Game copy.exe", GAME)])
    raw = open(os.path.join(folder, "1-games.img"), "rb").read()
    shutil.copy(os.path.join(folder, "1-games.img"), os.path.join(made, "games.img"))
    sh("dsktrans", "-itype", "raw", "-otype", "imd", os.path.join(made, "games.img"),
       os.path.join(folder, "3-games.imd"))
    sh("zip", "-q", os.path.join(folder, "4-games.zip"), "games.img", cwd=made)
    return folder, raw


def index_collection(work, folder, ask_checksums=True):
    """K (yes), then A over the whole folder, then W. The three images of
    GAMES each meet the one before: A stops at the question whether to
    replace it (N), N renames the one in the catalogue, and A goes on."""
    write_config(os.path.join(work, "DRAVENTO.CNF"), expert_mode=True)
    env = {"DRVOCNF": "DRAVENTO.CNF", "DRVO_A": folder}
    with Session("dravento", env=env, cwd=work) as s:
        s.expect("Name of input file")
        s.key("esc")
        s.expect("Enter option")
        if ask_checksums:
            s.send("k")
            s.expect("Read file contents for checksums when disks are added (Y/N)? ")
            s.send("y")
            s.expect("Long names and checksums will be kept in a companion index (.DIX)")
            s.expect("Enter option")

        def read(label):
            s.expect("drive A, any other key if done: ")
            s.send(" ")
            s.expect("Volume name: " + label)

        def stop_and_rename(new_name):
            s.expect("replace it (Y/N)? ")
            s.send("n")
            s.expect("Enter option")
            s.send("n")
            s.expect("Enter old disk name: ")
            s.send("games\r")
            s.expect("Enter new disk name: ")
            s.send(new_name + "\r")
            s.expect("Name changed to")
            s.expect("Enter option")
            s.send("a")

        s.send("a")
        read("GAMES")
        read("OTHER")
        read("GAMES")
        stop_and_rename("raw games")
        read("GAMES")
        read("GAMES")
        stop_and_rename("imd games")
        read("GAMES")
        s.expect("drive A, any other key if done: ")
        s.send(" ")
        s.expect("No more disk images in drive A")
        s.expect("Enter option")
        s.send("w")
        s.expect("Name of output file")
        s.send("\r")
        s.expect("Written to disk")
        s.expect("Enter option")
        quit_program(s)


def test_a_collection_with_its_companion_index():
    with tempfile.TemporaryDirectory(prefix="dravento-companion-") as scratch:
        folder, raw = make_collection(scratch)
        work = os.path.join(scratch, "work")
        os.makedirs(work)
        index_collection(work, folder)
        dix = os.path.join(work, "DRAVENTO.DIX")
        check(os.path.exists(dix), "no companion index was written")

        # A real SQLite database, with Python's checksums of the same bytes.
        def sql(query):
            return subprocess.run(["sqlite3", "-readonly", dix, query], capture_output=True,
                                  check=True).stdout.decode("utf-8")
        if shutil.which("sqlite3"):
            crc, sha = sums(NOTICE)
            got = sql("SELECT long_name, size, crc32, sha1 FROM files WHERE name = 'COPYRI~1'")
            want = "COPYRIGHT.txt|%d|%s|%s\n" % (len(NOTICE), crc, sha)
            check(got == want * 3, "the notes of COPYRIGHT.txt: %r" % got)
            crc, sha = sums(raw)
            got = sql("SELECT source_kind, image_sha1 = '%s', sectors_sha1 FROM disks "
                      "ORDER BY disk_number" % sha)
            check(got.splitlines() == ["raw image|1|" + sha, "raw image|0|" + sums(
                open(os.path.join(folder, "2-other.img"), "rb").read())[1],
                "ImageDisk image|0|" + sha, "raw image in a packed file|1|" + sha],
                "the disks' sources and checksums:\n%s" % got)

        status, out, err = dravento(["--find", "copyright*"], work)
        check(status == 0 and err == "", "--find: %s %r" % (status, err))
        check(out.count("COPYRI~1 TXT") == 3 and out.count("  COPYRIGHT.txt\n") == 3,
              "--find copyright*:\n%s" % out)

        status, out, err = dravento(["--export", "csv"], work)
        rows = list(csv.DictReader(io.StringIO(out)))
        notice = [r for r in rows if r["name"] == "COPYRI~1"]
        check(len(notice) == 3 and notice[0]["long_name"] == "COPYRIGHT.txt"
              and notice[0]["sha1"] == sums(NOTICE)[1]
              and notice[0]["source_path"] == os.path.join(folder, "1-games.img"),
              "--export csv: %r" % notice[:1])

        status, out, err = dravento(["--duplicates"], work)
        check(status == 0 and err == "", "--duplicates: %s %r" % (status, err))
        first = out.splitlines()[0]
        check(first.startswith("4 copies of %d bytes, %d bytes wasted (same SHA-1 %s)"
                               % (len(GAME), 3 * len(GAME), sums(GAME)[1])),
              "--duplicates, the largest waste:\n%s" % out)
        check("(Game copy.exe)" in out and "3 images of one disk (same sectors, %d bytes)"
              % len(raw) in out, "--duplicates:\n%s" % out)

        # A DAT that knows the raw image: the ImageDisk image is the same
        # disk in another container; OTHER is unknown.
        crc, sha = sums(raw)
        with open(os.path.join(work, "known.dat"), "w") as f:
            f.write('<?xml version="1.0"?>\n<datafile><header><name>Known</name></header>'
                    '<game name="Games disk"><rom name="games.img" size="%d" crc="%s" sha1="%s"/>'
                    '</game></datafile>\n' % (len(raw), crc, sha))
        status, out, err = dravento(["--match", "known.dat"], work)
        check(status == 0 and err == "", "--match: %s %r" % (status, err))
        lines = out.splitlines()
        check(lines[0].endswith("known dump: Games disk / games.img  [Known]")
              and lines[1].endswith("unknown")
              and "known disk in another container (ImageDisk image)" in lines[2]
              and lines[3].endswith("known dump: Games disk / games.img  [Known]"),
              "--match:\n%s" % out)


def test_a_collection_added_from_the_shell_with_checksums():
    with tempfile.TemporaryDirectory(prefix="dravento-companion-") as scratch:
        folder, raw = make_collection(scratch)
        work = os.path.join(scratch, "work")
        os.makedirs(work)
        write_config(os.path.join(work, "DRAVENTO.CNF"), expert_mode=True)
        status, out, err = dravento(["--add", folder, "--checksums", "--names", "file"], work)
        check(status == 0 and err == "", "--add: %s %r %r" % (status, out, err))
        check(out.startswith("Written to disk\nDisks added: 4, replaced: 0, refused: 0; files: 8;"),
              "--add:\n%s" % out)
        dix = os.path.join(work, "DRAVENTO.DIX")
        check(os.path.exists(dix), "no companion index was written")
        if shutil.which("sqlite3"):
            got = subprocess.run(["sqlite3", "-readonly", dix,
                                  "SELECT disk_name, source_path, image_sha1 FROM disks "
                                  "ORDER BY disk_number"], capture_output=True,
                                 check=True).stdout.decode("utf-8").splitlines()
            sha = sums(raw)[1]
            check(got[0] == "1-GAMES    |%s/1-games.img|%s" % (folder, sha)
                  and got[3] == "GAMES      |%s/4-games.zip/games.img|%s" % (folder, sha),
                  "the disks' sources:\n%s" % "\n".join(got))
        status, out, err = dravento(["--duplicates"], work)
        check(status == 0 and err == "", "--duplicates: %s %r" % (status, err))
        check(out.splitlines()[0].startswith("4 copies of %d bytes, %d bytes wasted (same SHA-1 %s)"
                                             % (len(GAME), 3 * len(GAME), sums(GAME)[1]))
              and "3 images of one disk (same sectors, %d bytes)" % len(raw) in out,
              "--duplicates:\n%s" % out)


def test_without_an_index_nothing_changes():
    with tempfile.TemporaryDirectory(prefix="dravento-companion-") as scratch:
        folder, _raw = make_collection(scratch)
        plain, noted = os.path.join(scratch, "plain"), os.path.join(scratch, "noted")
        os.makedirs(plain)
        os.makedirs(noted)
        index_collection(plain, folder, ask_checksums=False)
        index_collection(noted, folder)
        check(not os.path.exists(os.path.join(plain, "DRAVENTO.DIX")), "an index without K")
        check(open(os.path.join(plain, "DRAVENTO.DIR"), "rb").read()
              == open(os.path.join(noted, "DRAVENTO.DIR"), "rb").read(),
              "the catalogue files differ with and without the index")
        status, out, _err = dravento(["--export", "csv"], plain)
        check(status == 0 and out.splitlines()[0] == "disk,subdirectory,name,extension,archive_name,"
              "archive_extension,size,date,time,comment,category", "--export without the index")


if __name__ == "__main__":
    sys.exit(run_tests([test_a_collection_with_its_companion_index,
                        test_a_collection_added_from_the_shell_with_checksums,
                        test_without_an_index_nothing_changes],
                       tools=("mkfs.fat", "mcopy", "zip", "dsktrans")))
