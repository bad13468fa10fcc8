"""End-to-end: DRAVENTO's listings in a pseudo-terminal.

Indexes a directory of 2500 files as the disk in drive A (a listing larger
than the pseudo-terminal holds, so that the program is still writing when
Ctrl-C comes), then:
- F lists every file on the screen; Ctrl-C typed while the listing runs
  brings "Abort printing (Y/N)? " before the next entry, N goes on to the end
  and Y stops;
- P with a sort order writes the listing to a disk file with CR LF line ends;
- V lists the volume.

Skips (exit 0) when dravento is not built or there are no pseudo-terminals.
"""

import os
import sys
import tempfile

sys.dont_write_bytecode = True  # no __pycache__ in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from e2e_support import (MENU_PROMPT, Session, check, make_disk, quit_program,  # noqa: E402
                         reach_menu, run_tests)

FILES = 2500
ABORT = "Abort printing (Y/N)? "
MENU_KEY = "Hit any key for main menu..."


def index_disk(s):
    reach_menu(s)
    s.send("a")
    s.expect("any other key if done: ")
    s.send(" ")
    s.expect("Enter option L,E,ENTER: ")
    s.send("e")
    s.quiet(0.3)
    s.send("listdisk\r")
    s.expect("any other key if done: ", timeout=30)
    s.key("enter")
    s.expect(MENU_PROMPT)


def find_with_break(s, answer):
    s.send("f")
    s.expect("ENTER to abort:")
    s.send("0\r")
    # The listing has begun (the pseudo-terminal fills up while nothing reads
    # it, so the program is still writing): Ctrl-C now.
    s.expect("page 1")
    s.key("ctrl-c")
    before = s.expect(ABORT, timeout=20).decode("latin-1")
    listed_before = [l for l in before.split("\r\n") if l.startswith("F0")]
    check(0 < len(listed_before) < FILES, "the question came after %d entries" % len(listed_before))
    s.send(answer)
    after = s.expect(MENU_KEY, timeout=20).decode("latin-1")
    listed_after = [l for l in after.split("\r\n") if l.startswith("F0")]
    s.send(" ")
    s.expect(MENU_PROMPT)
    return listed_before, listed_after


def test_break_during_a_screen_listing():
    with tempfile.TemporaryDirectory(prefix="dravento-list-") as scratch:
        disk = os.path.join(scratch, "disk")
        make_disk(disk, [("F%05d.DAT" % n, n % 50, None) for n in range(FILES)])
        work = os.path.join(scratch, "work")
        os.makedirs(work)
        with Session(env={"DRVO_A": disk, "DRVOPRN": os.path.join(work, "PRN.TXT")}, cwd=work) as s:
            index_disk(s)
            before, after = find_with_break(s, "n")
            check(len(before) + len(after) == FILES,
                  "N did not go on where it stopped: %d + %d entries" % (len(before), len(after)))
            names = [l[:6] for l in before + after]
            check(names == sorted(set(names)), "entries repeated or lost around the question")
            before, after = find_with_break(s, "y")
            check(after == [], "Y did not stop the listing: %d more entries" % len(after))

            s.send("p")
            s.expect("0 for unsorted:")
            s.send("-1\r")
            s.expect("(P/S/D)? ")
            s.send("d")
            s.expect("Enter disk file name: ")
            s.send("out.lst\r")
            s.expect("ENTER to abort:")
            s.send("1\r")
            s.expect("Enter file selection spec: ")
            s.send("F0000?.DAT\r")
            s.expect(MENU_PROMPT)
            with open(os.path.join(work, "OUT.LST"), "rb") as f:
                listing = f.read().decode("latin-1")
            lines = listing.split("\r\n")
            check(lines[-1] == "", "the listing does not end with CR LF")
            check("\n" not in listing.replace("\r\n", ""), "a bare line feed in the listing")
            check("DRAVENTO Directory Listing" in lines[0] and "page 1" in lines[0], "header: %r" % lines[0])
            got = [l[:6] for l in lines[2:-1]]
            check(got == ["F00009", "F00008", "F00007", "F00006", "F00005", "F00004", "F00003", "F00002",
                          "F00001", "F00000"], "decreasing names: %r" % got)

            s.send("v")
            s.expect("by free space ")
            s.send("0")
            s.expect("(P/S/D)? ")
            s.send("s")
            listing = s.expect(MENU_KEY).decode("latin-1")
            check("DRAVENTO Volume Listing" in listing, "no volume listing header:\n%r" % listing)
            s.send(" ")
            s.expect(MENU_PROMPT)
            quit_program(s)


def main():
    return run_tests([test_break_during_a_screen_listing])


if __name__ == "__main__":
    sys.exit(main())
