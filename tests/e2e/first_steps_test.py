#!/usr/bin/env python3
"""Where a new user first stumbles, through the real binary in a
pseudo-terminal:

- The README's image steps on the sample disks (samples/make_samples.sh, in
  a scratch directory): A ends with ENTER, L shows the label and asks for a
  name, the label is written into the floppy image (mtools reads it back),
  and a zipped image refuses one after the name is typed.
- A drive letter that names nothing, and one whose file is refused whole,
  is explained on the line after "Invalid indexing drive mode letter", once.
- A listing sent to a device by its host path, upper-cased as it is typed,
  is written to that device: /dev/null takes it, /dev/full reports its error,
  and no regular file appears beside either.

Environment: DRAVENTO_BIN_DIR (where dravento is), DRAVENTO_SOURCE_DIR.
Skips (exit 0) when the program is not built; a test whose tools are
missing passes over what needs them.
"""

import os
import shutil
import stat
import subprocess
import sys
import tempfile

sys.dont_write_bytecode = True  # no __pycache__ in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from e2e_support import (Session, check, make_disk, quit_program, run_tests,  # noqa: E402
                         source_dir, write_config)


def test_the_readme_image_steps():
    with tempfile.TemporaryDirectory(prefix="dravento-samples-") as scratch:
        generated = os.path.join(scratch, "generated")
        subprocess.run(["bash", os.path.join(source_dir(), "samples", "make_samples.sh")], check=True,
                       env=dict(os.environ, DRAVENTO_SAMPLES_OUT=generated),
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=120)
        image = os.path.join(generated, "disk3.img")
        zipped = os.path.join(generated, "disk5.zip")
        if not (os.path.exists(image) and os.path.exists(zipped)):
            print("(the sample images need mtools, dosfstools and zip: passed over)")
            return
        env = {"DRVOCNF": "DRAVENTO.CNF", "DRVO_C": image, "DRVO_E": zipped}
        with Session("dravento", env=env, cwd=os.path.join(generated, "work")) as s:
            s.expect("Name of input file (default DRAVENTO.DIR): ")
            s.send("\r")
            s.expect("File DRAVENTO.DIR not found")
            s.expect("Enter option")
            s.send("icc")
            s.expect("Enter option")
            s.send("a ")
            s.expect("Volume name: SAMPLE IMG")
            s.expect("Hit SPACE bar to read next disk from drive C, any other key if done: ")
            s.send("\r")
            s.expect("Enter option")
            s.send("l")
            s.expect("\nVolume name: SAMPLE IMG \r\nEnter desired volume name: ")
            s.send("myimage\r")
            s.expect("Volume label changed")
            s.expect("Enter option")
            s.send("iee")
            s.expect("Enter option")
            s.send("l")
            s.expect("\nVolume name: ZIPPED     \r\nEnter desired volume name: ")
            s.send("newname\r")
            s.expect("Unable to change volume name")
            s.expect("Enter option")
            s.send("q")
            s.expect("Warning: in core data has not been saved to disk")
            s.expect("Return to DOS (Y/N)? ")
            s.send("y")
            check(s.wait() == 0, "DRAVENTO did not end well")
        label = subprocess.run(["mlabel", "-i", image, "-s", "::"], capture_output=True, text=True,
                               env=dict(os.environ, MTOOLS_SKIP_CHECK="1"))
        check("MYIMAGE" in label.stdout, "mlabel reads %r" % label.stdout)


def refusal(env, work):
    """What A says for drive A under `env`: the lines after the key."""
    with Session("dravento", env=dict(env, DRVOCNF="DRAVENTO.CNF"), cwd=work) as s:
        s.expect("Name of input file (default DRAVENTO.DIR): ")
        s.send("\r")
        s.expect("Enter option")
        s.send("a")
        s.expect("drive A, any other key if done: ")
        s.send(" ")
        said = s.expect("Enter option").decode("utf-8", "replace")
        quit_program(s)
    return said


def test_a_refused_drive_says_one_reason():
    with tempfile.TemporaryDirectory(prefix="dravento-drives-") as scratch:
        work = os.path.join(scratch, "work")
        os.makedirs(work)
        write_config(os.path.join(work, "DRAVENTO.CNF"))
        said = refusal({"DRVO_A": None}, work)
        check("Invalid indexing drive mode letter A:\r\nDRVO_A is not set: set it to a directory "
              "or disk image, e.g. DRVO_A=/path/to/disk.img\r\n" in said, "unset: %r" % said)
        if not shutil.which("zip"):
            return
        with open(os.path.join(scratch, "notes.txt"), "w") as f:
            f.write("Shopping list\n")
        subprocess.run(["zip", "-q", "texts.zip", "notes.txt"], cwd=scratch, check=True)
        packed = os.path.join(scratch, "texts.zip")
        said = refusal({"DRVO_A": packed}, work)
        check("Invalid indexing drive mode letter A:\r\nDRVO_A names %s: the packed file holds no "
              "disk image\r\n" % packed in said, "zip: %r" % said)
        check("Damaged disk" not in said and "FAT" not in said, "a second reason: %r" % said)


def test_a_listing_to_a_device_is_written_to_it():
    devices = ("/dev/null", "/dev/full")
    if not all(os.path.exists(d) and stat.S_ISCHR(os.stat(d).st_mode) for d in devices):
        print("(no /dev/null or /dev/full here: passed over)")
        return
    with tempfile.TemporaryDirectory(prefix="dravento-device-") as scratch:
        work = os.path.join(scratch, "work")
        disk = os.path.join(scratch, "disk")
        os.makedirs(work)
        write_config(os.path.join(work, "DRAVENTO.CNF"))
        make_disk(disk, [("README.TXT", b"read me\r\n", None)], label="DISK")
        with Session("dravento", env={"DRVOCNF": "DRAVENTO.CNF", "DRVO_A": disk}, cwd=work) as s:
            s.expect("Name of input file (default DRAVENTO.DIR): ")
            s.send("\r")
            s.expect("Enter option")
            s.send("a ")
            s.expect("drive A, any other key if done: ")
            s.expect("drive A, any other key if done: ")
            s.send("\r")
            s.expect("Enter option")
            for device, error in (("/dev/null", False), ("/dev/full", True)):
                s.send("p0\r")
                s.expect("Output to printer, screen or disk (P/S/D)? ")
                s.send("d")
                s.expect("Enter disk file name: ")
                s.send(device + "\r")
                s.expect("File %s already exists, OK to overwrite it (Y/N)? " % device.upper())
                s.send("y")
                s.expect("Enter list of desired options")
                s.send("0\r")
                shown = s.expect("Enter option").decode("utf-8", "replace")
                check("Unable to open" not in shown, "%s: %r" % (device, shown))
                check(("Output error (full disk?)" in shown) == error, "%s: %r" % (device, shown))
            quit_program(s)
        for device in devices:
            check(not os.path.exists(device.upper()), "%s was made beside the device" % device.upper())


def main():
    return run_tests([test_the_readme_image_steps, test_a_refused_drive_says_one_reason,
                      test_a_listing_to_a_device_is_written_to_it])


if __name__ == "__main__":
    sys.exit(main())
