#!/usr/bin/env python3
"""GRIDLIST in a real terminal (a pseudo-terminal of 80x25): DRAVENTO indexes
a directory standing in for a disk and writes the catalogue; GRIDLIST starts,
loads that catalogue, prints two columns to a disk file, the three-column
backup list to the printer and one column to the screen, and quits. Every
page of the files must be exactly the configured page length.

Environment: DRAVENTO_BIN_DIR (where dravento and gridlist are),
DRAVENTO_SOURCE_DIR. Skips (exit 0) when the programs are not built or the
platform has no pseudo-terminals.
"""

import os
import sys
import tempfile

sys.dont_write_bytecode = True  # no __pycache__ in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from e2e_support import (Failure, Session, make_disk, quit_program, run_tests,  # noqa: E402
                         write_config)

WAIT_SECONDS = 15
PAGE_LINES = 12


def pages_of(data, what):
    """Splits a listing into pages at form feeds; each must be PAGE_LINES lines."""
    text = data.decode("latin-1")
    if not text.endswith("\r\n"):
        raise Failure("%s does not end with a line end" % what)
    lines = text.split("\r\n")[:-1]
    if len(lines) % PAGE_LINES:
        raise Failure("%s has %d lines, not whole pages of %d:\n%s"
                      % (what, len(lines), PAGE_LINES, text))
    pages = [lines[i:i + PAGE_LINES] for i in range(0, len(lines), PAGE_LINES)]
    for n, page in enumerate(pages):
        head = page[0]
        lead = "\f" if n > 0 else " "
        if not head.startswith(lead) or ("page %d" % (n + 1)) not in head:
            raise Failure("%s page %d starts with %r" % (what, n + 1, head))
    return pages


def index_disk(work, env, disk):
    """DRAVENTO reads the disk in drive A: and writes DRAVENTO.DIR."""
    with Session("dravento", env=dict(env, DRVO_A=disk), cwd=work, timeout=WAIT_SECONDS) as p:
        p.expect("Name of input file", what="start-up load prompt")
        p.send("\x1b")
        p.expect("Enter option", what="main menu")
        p.send("a")
        p.expect("Hit SPACE bar", what="disk prompt")
        p.send(" ")
        p.expect("any other key if done", what="next disk prompt")
        p.send("\r")
        p.expect("Enter option", what="menu after indexing")
        p.send("w")
        p.expect("Name of output file", what="write prompt")
        p.send("\r")
        p.expect("Enter option", what="menu after writing")
        quit_program(p)


def test_columns_to_a_file_the_printer_and_the_screen():
    with tempfile.TemporaryDirectory(prefix="gridlist-e2e-") as scratch:
        run(scratch)


def run(scratch):
    work = os.path.join(scratch, "work")
    os.makedirs(work)
    # Drive A:, 80 columns, PAGE_LINES lines a page.
    write_config(os.path.join(work, "DRAVENTO.CNF"), expert_mode=True, printer_lines=PAGE_LINES)
    env = {
        "HOME": scratch,
        "TERM": "xterm",
        "DRVOCNF": "DRAVENTO.CNF",
        "DRVOPRN": os.path.join(work, "PRINTER.TXT"),
    }
    # Enough files for two pages of two columns (PAGE_LINES - 2 entries a column).
    files = [("FILE%02d.DAT" % n, 100 + n, "1987-01-%02d 10:%02d" % (1 + n % 28, n)) for n in range(25)]
    files.append(("UTIL/TOOL.COM", 4321, "1986-05-04 03:02"))
    disk = os.path.join(scratch, "disk1")
    make_disk(disk, files, label="GRIDDISK")
    index_disk(work, env, disk)
    if not os.path.exists(os.path.join(work, "DRAVENTO.DIR")):
        raise Failure("DRAVENTO wrote no catalogue")

    with Session("gridlist", env=env, cwd=work, timeout=WAIT_SECONDS) as g:
        g.expect("GRIDLIST - DRAVENTO custom print utility version 1.0", what="title")
        g.expect("Name of input file", what="start-up load prompt")
        g.send("\r")
        g.expect("Enter option 1-9,B,D,G,O,Q,X: ", what="menu")

        # D: the loaded catalogue.
        g.send("d")
        g.expect("26  files", what="statistics")
        g.expect("Enter option 1-9,B,D,G,O,Q,X: ", what="menu after D")

        # Two columns by name to a disk file.
        g.send("2")
        g.expect("0 for unsorted:", what="sort question")
        g.send("1\r")
        g.expect("Output to printer, screen or disk (P/S/D)? ", what="destination")
        g.send("d")
        g.expect("Enter disk file name: ", what="file name")
        g.send("two.lst\r")
        g.expect("ENTER to abort:", what="selection")
        g.send("0\r")
        g.expect("Enter option 1-9,B,D,G,O,Q,X: ", what="menu after the file listing")
        pages = pages_of(open(os.path.join(work, "TWO.LST"), "rb").read(), "TWO.LST")
        if len(pages) != 2:
            raise Failure("TWO.LST has %d pages, not 2" % len(pages))
        row = pages[0][2]
        if not (row.startswith("FILE00   DAT") and "  FILE10   DAT" in row):
            raise Failure("first entry row of TWO.LST: %r" % row)
        if "TOOL     COM" not in "\n".join(pages[1]):
            raise Failure("TOOL.COM missing from page 2")

        # The three-column backup list to the printer: nothing is backed up.
        g.send("b")
        g.expect("How many columns? ", what="column question")
        g.send("3\r")
        g.expect("disk to check for backups: ", what="disk question")
        g.send("griddisk\r")
        g.expect("Output to printer, screen or disk (P/S/D)? ", what="destination")
        g.send("p")
        g.expect("ENTER to abort:", what="selection")
        g.send("0\r")
        g.expect("Ready printer, hit any key... ", what="printer question")
        g.send(" ")
        g.expect("Enter option 1-9,B,D,G,O,Q,X: ", what="menu after the backup list")
        printed = open(os.path.join(work, "PRINTER.TXT"), "rb").read()
        pages = pages_of(printed, "the printer output")
        if "Files on GRIDDISK    without current backups" not in pages[0][1]:
            raise Failure("backup title line: %r" % pages[0][1])

        # One column on the screen, then the key wait.
        g.send("1")
        g.expect("0 for unsorted:", what="sort question")
        g.send("0\r")
        g.expect("Output to printer, screen or disk (P/S/D)? ", what="destination")
        g.send("s")
        g.expect("ENTER to abort:", what="selection")
        g.send("1\r")
        g.expect("Enter file selection spec: ", what="name pattern")
        g.send("TOOL.*\r")
        g.expect("TOOL     COM    4321", what="the screen listing")
        g.expect("Hit any key for main menu...", what="key wait")
        g.send(" ")
        g.expect("Enter option 1-9,B,D,G,O,Q,X: ", what="menu after the screen listing")

        # 0 is no command; Q with ENTER ends the program.
        g.send("0")
        g.expect("What?", what="digit 0")
        g.expect("Enter option 1-9,B,D,G,O,Q,X: ", what="menu after 0")
        quit_program(g, answer="\r", name="GRIDLIST")


def test_title_stays_on_the_screen_during_the_start_up_pause():
    """Without DRVOCNF the pause lasts two to three seconds; the title must
    reach the terminal at its start, not together with what follows it."""
    with tempfile.TemporaryDirectory(prefix="gridlist-e2e-") as scratch:
        write_config(os.path.join(scratch, "DRAVENTO.CNF"), expert_mode=True)
        env = {"HOME": scratch, "TERM": "xterm"}
        with Session("gridlist", env=env, cwd=scratch, timeout=WAIT_SECONDS) as g:
            g.expect("GRIDLIST - DRAVENTO custom print utility version 1.0 \r\n", what="title")
            if b"Configuration initialized" in g.output:
                raise Failure("the title came only after the pause:\n%r" % g.output)
            g.expect("Configuration initialized from file DRAVENTO.CNF", what="configuration")
            g.expect("Name of input file", what="start-up load prompt")
            g.send("\x1b")
            g.expect("Enter option 1-9,B,D,G,O,Q,X: ", what="menu")
            quit_program(g, answer="y", name="GRIDLIST")


def main():
    return run_tests([test_columns_to_a_file_the_printer_and_the_screen,
                      test_title_stays_on_the_screen_during_the_start_up_pause],
                     programs=("dravento", "gridlist"))


if __name__ == "__main__":
    sys.exit(main())
