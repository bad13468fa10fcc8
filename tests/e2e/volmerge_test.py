#!/usr/bin/env python3
"""VOLMERGE as built: two catalogue files in a scratch directory, the three
names piped on standard input, the merged file compared byte for byte, then
an existing output name refused with a fatal stop and a truncated second
input ending with a nonzero status and no output file; names that run out
before a prompt is answered end with the fatal stop.

Environment: DRAVENTO_BIN_DIR (where volmerge is). Skips (exit 0) when
volmerge is not built.
"""

import os
import struct
import subprocess
import sys
import tempfile

sys.dont_write_bytecode = True  # no __pycache__ in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from e2e_support import check, program_path, run_tests  # noqa: E402


def volume(name, total, free, files, dirs, date, boot):
    return name.ljust(11).encode() + struct.pack("<IIHHH", total, free, files, dirs, date) + boot.encode()


def file_record(name, ext, vol, directory):
    return (name.encode().ljust(9, b"\0") + ext.encode().ljust(4, b"\0")
            + struct.pack("<HHIHH", 0x0E21, 0x6000, 100, vol, directory))


def header(volumes, dirs, files):
    return b"DRAVENTO\n3.1\n" + struct.pack("<HHH", volumes, dirs, files)


ONE = (header(1, 2, 2) + volume("DISK1", 1, 2, 2, 1, 0, "N") + b"\0\0Root\n\0\0\\UTIL\n"
       + file_record("A", "ARC", 0, 1) + b"CHello\n "
       + file_record("M", "TXT", 0x8000, 0) + b"  ")
TWO = (header(1, 2, 2) + volume("DISK2", 3, 4, 2, 1, 0, "Y") + b"\0\0Root\n\0\0\\GAMES\n"
       + file_record("B", "ARC", 0, 1) + b" XCat\n"
       + file_record("N", "TXT", 0x8000, 0) + b"  ")
MERGED = (header(2, 3, 4) + volume("DISK1", 1, 2, 2, 1, 0, "N") + volume("DISK2", 3, 4, 2, 1, 0, "Y")
          + b"\0\0Root\n\0\0\\UTIL\n\1\0\\GAMES\n"
          + file_record("A", "ARC", 0, 1) + b"CHello\n "
          + file_record("M", "TXT", 0x8000, 0) + b"  "
          + file_record("B", "ARC", 1, 2) + b" CCat\n"
          + file_record("N", "TXT", 0x8001, 2) + b"  ")


def run(binary, directory, keys):
    return subprocess.run([binary], cwd=directory, input=keys, capture_output=True, timeout=30)


def test_merge_existing_output_and_cut_input():
    binary = program_path("volmerge")
    failures = []
    with tempfile.TemporaryDirectory() as work:
        with open(os.path.join(work, "ONE.DIR"), "wb") as f:
            f.write(ONE)
        with open(os.path.join(work, "TWO.DIR"), "wb") as f:
            f.write(TWO)

        done = run(binary, work, b"one.dir\rtwo.dir\rout.dir\r")
        if done.returncode != 0 or b"** Done **\n" not in done.stdout:
            failures.append("merge: status %d, output %r" % (done.returncode, done.stdout))
        with open(os.path.join(work, "OUT.DIR"), "rb") as f:
            if f.read() != MERGED:
                failures.append("merged bytes differ")

        again = run(binary, work, b"one.dir\rtwo.dir\rout.dir\r")
        # A fatal stop ends with status 32767, which POSIX cuts to its low byte.
        if again.returncode != 32767 & 0xFF or b"ABORT:- File already exists" not in again.stderr:
            failures.append("existing output: status %d, errors %r" % (again.returncode, again.stderr))

        with open(os.path.join(work, "CUT.DIR"), "wb") as f:
            f.write(TWO[:-10])
        cut = run(binary, work, b"one.dir\rcut.dir\rpart.dir\r")
        if cut.returncode == 0 or b"Error reading input file\n" not in cut.stdout:
            failures.append("cut input: status %d, output %r" % (cut.returncode, cut.stdout))
        left = sorted(os.listdir(work))
        if left != ["CUT.DIR", "ONE.DIR", "OUT.DIR", "TWO.DIR"]:
            failures.append("files left: %r" % left)

    check(not failures, "\n".join(failures))


def test_input_that_ends_at_a_prompt():
    """Piped names that run out before a prompt is answered (or in the middle
    of an answer) are an empty answer: the fatal stop, never a silent 0."""
    binary = program_path("volmerge")
    failures = []
    cases = [
        (b"", b"Need a file name!"),
        (b"one.dir\r", b"Need a file name!"),
        (b"one.dir\ntwo.dir\n", b"Need an output file name"),
        (b"one.dir\ntwo.dir\nout.dir", b"Need an output file name"),
    ]
    with tempfile.TemporaryDirectory() as work:
        with open(os.path.join(work, "ONE.DIR"), "wb") as f:
            f.write(ONE)
        with open(os.path.join(work, "TWO.DIR"), "wb") as f:
            f.write(TWO)
        for keys, message in cases:
            done = run(binary, work, keys)
            if done.returncode != 32767 & 0xFF or b"ABORT:- " + message + b"\n" not in done.stderr:
                failures.append("%r: status %d, errors %r" % (keys, done.returncode, done.stderr))
            if sorted(os.listdir(work)) != ["ONE.DIR", "TWO.DIR"]:
                failures.append("%r: files left %r" % (keys, sorted(os.listdir(work))))
    check(not failures, "\n".join(failures))


def main():
    return run_tests([test_merge_existing_output_and_cut_input, test_input_that_ends_at_a_prompt],
                     programs=("volmerge",), pty=False)


if __name__ == "__main__":
    sys.exit(main())
