"""End-to-end: Ctrl-C stops the A command's scan in a pseudo-terminal.

Drive A holds a small disk, drive B a disk with one huge .ARC archive (a
sparse file of 64 members of almost 4 GB each, so reading past their data
takes minutes). A reads A, then B; Ctrl-C while B is read prints
"*** Command aborted ***" and returns to the menu within seconds, and the
catalogue written with W holds the first disk only, as before B.

Skips (exit 0) when dravento is not built, there are no pseudo-terminals or
the temporary file system keeps no sparse files.
"""

import os
import struct
import sys
import tempfile
import time

sys.dont_write_bytecode = True  # no __pycache__ in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from e2e_support import (MENU_PROMPT, Session, check, make_disk, quit_program,  # noqa: E402
                         reach_menu, run_tests, write_config)
from indexing_test import read_catalogue  # noqa: E402

MEMBERS = 64
MEMBER_BYTES = 0xFFFFFF00


def make_huge_archive(path):
    """True when the archive could be made as a sparse file."""
    with open(path, "wb") as f:
        for i in range(MEMBERS):
            name = ("M%05d.DAT" % i).encode("ascii").ljust(13, b"\0")
            f.write(b"\x1a\x02" + name + struct.pack("<IHHHI", MEMBER_BYTES, 0x0E21, 0, 0,
                                                     MEMBER_BYTES))
            f.seek(MEMBER_BYTES, 1)
        f.write(b"\x1a\x00")
    return os.stat(path).st_blocks * 512 < (1 << 24)


def test_ctrl_c_stops_the_disk_being_read():
    with tempfile.TemporaryDirectory(prefix="dravento-scan-break-") as scratch:
        small = os.path.join(scratch, "small")
        make_disk(small, [("KEEP.TXT", 5, None), ("SUB/INNER.TXT", 3, None)], label="SMALL")
        huge = os.path.join(scratch, "huge")
        make_disk(huge, [("FIRST.TXT", 1, None)], label="HUGE")
        if not make_huge_archive(os.path.join(huge, "HUGE.ARC")):
            print("skipped: no sparse files in %s" % scratch)
            return
        work = os.path.join(scratch, "work")
        os.makedirs(work)
        write_config(os.path.join(work, "DRAVENTO.CNF"), extract_arc=True, second_drive="B")
        with Session(env={"DRVO_A": small, "DRVO_B": huge}, cwd=work) as s:
            reach_menu(s)
            s.send("a")
            s.expect("from drive A, any other key if done: ")
            s.send(" ")
            s.expect("from drive B, any other key if done: ")
            s.send(" ")
            time.sleep(1.0)  # well inside the archive
            started = time.monotonic()
            s.key("ctrl-c")
            s.expect("*** Command aborted ***", timeout=20, what="the scan stopping")
            took = time.monotonic() - started
            s.expect(MENU_PROMPT)
            check(took < 15, "the scan took %.1f s to stop" % took)

            s.send("w")
            s.expect("(default DRAVENTO.DIR): ")
            s.key("enter")
            s.expect(MENU_PROMPT)
            volumes, paths, entries = read_catalogue(os.path.join(work, "DRAVENTO.DIR"))
            check([v["name"] for v in volumes] == ["SMALL      "], "volumes: %r" % volumes)
            check([p for _, p in paths] == ["Root", "\\SUB"], "subdirectories: %r" % paths)
            check(sorted(e["name"] for e in entries) == ["INNER", "KEEP"], "files: %r" % entries)
            quit_program(s)


def main():
    return run_tests([test_ctrl_c_stops_the_disk_being_read])


if __name__ == "__main__":
    sys.exit(main())
