#!/usr/bin/env python3
"""Floppy images of every shape in a real terminal. A changer folder holds a
raw image, an ImageDisk image, a TeleDisk image and a zip of two images:
A with SPACE catalogues the five disks in that order and then says "No more
disk images in drive A"; W writes the catalogue, whose volumes and files are
checked. L relabels an ImageDisk image (dsktrans and mlabel read the new
label back) and is refused on a zipped one, which stays as it was.

Images are made at test time with mkfs.fat, mcopy, dsktrans and zip.
Environment: DRAVENTO_BIN_DIR (where dravento is), DRAVENTO_SOURCE_DIR.
Skips (exit 0) when the program or a tool is missing.
"""

import os
import subprocess
import sys
import tempfile

sys.dont_write_bytecode = True  # no __pycache__ in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from e2e_support import Failure, Session, quit_program, run_tests, write_config  # noqa: E402
from indexing_test import read_catalogue  # noqa: E402

TOOLS = ("mkfs.fat", "mcopy", "mlabel", "dsktrans", "zip")
ENV = {"MTOOLS_SKIP_CHECK": "1"}


def sh(*args, cwd=None):
    subprocess.run(args, check=True, cwd=cwd, capture_output=True,
                   env=dict(os.environ, **ENV))


def floppy(path, label, files):
    """A 720K FAT12 image labelled `label` holding `files` (name, text)."""
    sh("mkfs.fat", "-C", "-n", label, path, "720")
    for name, text in files:
        host = path + "." + name
        with open(host, "w") as f:
            f.write(text)
        sh("mcopy", "-i", path, host, "::" + name)
        os.remove(host)


def start(work, drive):
    write_config(os.path.join(work, "DRAVENTO.CNF"), expert_mode=True)
    s = Session("dravento", env={"DRVOCNF": "DRAVENTO.CNF", "DRVO_A": drive}, cwd=work)
    s.expect("Name of input file")
    s.key("esc")
    s.expect("Enter option")
    return s


def test_changer_of_every_kind():
    with tempfile.TemporaryDirectory(prefix="dravento-images-") as scratch:
        made = os.path.join(scratch, "made")
        folder = os.path.join(scratch, "collection")
        work = os.path.join(scratch, "work")
        for d in (made, folder, work):
            os.makedirs(d)
        floppy(os.path.join(folder, "1-plain.img"), "PLAIN", [("A.TXT", "raw")])
        floppy(os.path.join(made, "imd.img"), "IMAGEDISK", [("B.TXT", "imd")])
        sh("dsktrans", "-itype", "raw", "-otype", "imd", os.path.join(made, "imd.img"),
           os.path.join(folder, "2-preserved.IMD"))
        floppy(os.path.join(made, "td.img"), "TELEDISK", [("C.TXT", "td0")])
        sh("dsktrans", "-itype", "raw", "-otype", "tele", os.path.join(made, "td.img"),
           os.path.join(folder, "3-sydex.TD0"))
        floppy(os.path.join(made, "x.img"), "ZIPPED ONE", [("D.TXT", "zip one")])
        floppy(os.path.join(made, "y.img"), "ZIPPED TWO", [("E.TXT", "zip two"),
                                                          ("F.TXT", "zip two")])
        sh("zip", "-q", os.path.join(folder, "4-pair.zip"), "y.img", "x.img", cwd=made)

        with start(work, folder) as s:
            s.send("a")
            labels = ["PLAIN      ", "IMAGEDISK  ", "TELEDISK   ", "ZIPPED ONE ", "ZIPPED TWO "]
            for label in labels:
                s.expect("drive A, any other key if done: ")
                s.send(" ")
                s.expect("Volume name: " + label)
            s.expect("drive A, any other key if done: ")
            s.send(" ")
            s.expect("No more disk images in drive A")
            s.expect("Enter option")
            s.send("w")
            s.expect("Name of output file")
            s.send("\r")
            s.expect("Enter option")
            screen = s.output.decode("latin-1")
            if "Damaged disk" in screen:
                raise Failure("a sound image was reported damaged:\n%s" % screen[-2000:])
            quit_program(s)

        vols, _paths, entries = read_catalogue(os.path.join(work, "DRAVENTO.DIR"))
        if [v["name"] for v in vols] != labels:
            raise Failure("volumes: %r" % [v["name"] for v in vols])
        if [v["total"] for v in vols] != [713 * 1024] * 5:
            raise Failure("capacities: %r" % [v["total"] for v in vols])
        names = [(e["volume"], e["name"] + "." + e["ext"], e["size"]) for e in entries]
        want = [(0, "A.TXT", 3), (1, "B.TXT", 3), (2, "C.TXT", 3), (3, "D.TXT", 7),
                (4, "E.TXT", 7), (4, "F.TXT", 7)]
        if names != want:
            raise Failure("files: %r" % names)


def test_label_written_to_imagedisk_refused_on_zip():
    with tempfile.TemporaryDirectory(prefix="dravento-images-") as scratch:
        raw = os.path.join(scratch, "disk.img")
        imd = os.path.join(scratch, "disk.imd")
        zipped = os.path.join(scratch, "disk.zip")
        floppy(raw, "OLD NAME", [("README.TXT", "text")])
        sh("dsktrans", "-itype", "raw", "-otype", "imd", raw, imd)
        sh("zip", "-q", zipped, "disk.img", cwd=scratch)
        work = os.path.join(scratch, "work")
        os.makedirs(work)

        with start(work, imd) as s:
            s.send("l")
            s.expect("Volume name: OLD NAME   ")
            s.expect("Enter desired volume name: ")
            s.send("restored\r")
            s.expect("Volume label changed")
            s.expect("Enter option")
            quit_program(s)
        back = os.path.join(scratch, "back.img")
        sh("dsktrans", "-itype", "imd", "-otype", "raw", imd, back)
        shown = subprocess.run(["mlabel", "-s", "-i", back, "::"], capture_output=True,
                               text=True, env=dict(os.environ, **ENV)).stdout
        if "RESTORED" not in shown:
            raise Failure("mlabel shows %r" % shown)

        before = open(zipped, "rb").read()
        with start(work, zipped) as s:
            s.send("l")
            s.expect("Volume name: OLD NAME   ")
            s.expect("Enter desired volume name: ")
            s.send("nope\r")
            s.expect("\aUnable to change volume name")
            s.expect("Enter option")
            quit_program(s)
        if open(zipped, "rb").read() != before:
            raise Failure("the zipped image was changed")


def main():
    return run_tests([test_changer_of_every_kind, test_label_written_to_imagedisk_refused_on_zip],
                     tools=TOOLS)


if __name__ == "__main__":
    sys.exit(main())
