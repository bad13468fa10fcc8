#!/usr/bin/env python3
"""The comment editor in a real terminal: DRAVENTO runs in tmux, a disk is
indexed from a mapped directory, C walks the selected files with the
function keys, a comment and a category are typed and stored, the viewer
pages through a file, and W writes the catalogue. Run once as an xterm with
the IBM function-key layout and once as the Linux console with the other
layout, each with that terminal's own key sequences.

Environment: DRAVENTO_BIN_DIR (where dravento is), DRAVENTO_SOURCE_DIR.
Skips (exit 0) when tmux is not installed or dravento is not built.
"""

import os
import sys
import tempfile
import time

sys.dont_write_bytecode = True  # no __pycache__ in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from e2e_support import (LINUX_KEYS, TMUX_WAIT_SECONDS, XTERM_KEYS, Failure,  # noqa: E402
                         TmuxSession, base_environment, make_disk, program_path, run_tests,
                         write_config)

# The editor's functions on the keys of each layout.
IBM_LAYOUT = {"copy comment": "F1", "view": "F8", "store": "F9", "return": "F10",
              "direction": "F6", "skip": "F7"}
OTHER_LAYOUT = {"copy comment": "F1", "view": "F9", "store": "F5", "return": "F10",
                "direction": "F8", "skip": "F4"}


def make_editor_disk(root):
    make_disk(root, [("DOCS/GUIDE.DOC", b"the guide\r\n", None),
                     ("README.TXT", b"".join(b"line %d of the readme\r\n" % n for n in range(1, 12)),
                      None)],
              label="E2EDISK")


def run(binary, term, keys, ibm_layout, scratch):
    layout = IBM_LAYOUT if ibm_layout else OTHER_LAYOUT
    disk = os.path.join(scratch, "disk")
    work = os.path.join(scratch, "work")
    os.makedirs(work)
    make_editor_disk(disk)
    # Indexing drive A: twice, three predefined categories.
    write_config(os.path.join(work, "DRAVENTO.CNF"),
                 categories={"B": "Business", "G": "Games", "U": "Utilities"},
                 ibm_pf_layout=ibm_layout)
    env = base_environment(scratch, term=term, DRVOCNF="DRAVENTO.CNF", DRVO_A=disk,
                           DRVOPRN=os.path.join(work, "PRINTER.TXT"))
    s = TmuxSession("dravento-editor-e2e-%d-%s" % (os.getpid(), term.replace(".", "")), binary, work,
                env, keys)
    try:
        # Start-up: no catalogue to load yet.
        s.wait_for("Name of input file", "start-up load prompt")
        s.type("\x1b")
        s.wait_for("Enter option", "main menu")

        # Index the mapped directory as a disk.
        s.type("a")
        s.wait_for("Hit SPACE bar", "disk prompt")
        s.type(" ")
        s.wait_for("E2EDISK", "disk read")
        s.wait_for("any other key if done", "next disk prompt")
        s.type("\r")
        s.wait_for("Enter option", "menu after indexing")

        # C with a name selection: only README.TXT.
        s.type("c")
        s.wait_for("ENTER to abort", "selection menu")
        s.type("1\r")
        s.wait_for("Enter file selection spec", "name prompt")
        s.type("README.TXT\r")
        s.expect_row(1, "Add comments menu", "title")
        s.expect_row(3, "Disk id: E2EDISK", "disk")
        s.expect_row(3, "Subdirectory: Root", "root directory")
        s.expect_row(4, "File name: README.TXT", "file name")
        s.expect_row(21 if ibm_layout else 21, "PF10 - return to main menu", "help")
        if ibm_layout:
            s.expect_row(21, "PF9 - add comment and advance", "IBM help")
        else:
            s.expect_row(21, "PF5 - add comment and advance", "other layout help")
        s.expect_row(25, "Searching  forward", "direction status")
        s.expect_row(25, "INSERT OFF", "insert status")

        # Typing, Left, Ins and insert mode.
        s.type("Read me frst")
        s.key("Left")
        s.key("Left")
        s.key("Left")
        s.key("Ins")
        s.expect_row(25, "INSERT  ON", "insert toggled")
        s.type("i")
        s.expect_row(12, "New comment: Read me first", "comment typed")

        # Enter: the category field; Alt+U puts the predefined category.
        s.type("\r")
        s.type("\x1bu")
        s.expect_row(13, "category: Utilities", "Alt+U category")

        # The viewer: nine lines, a key, the rest, F10 only.
        s.key(layout["view"])
        s.expect_row(24, "PF10 to return, any other to continue", "viewer prompt")
        s.expect_row(15, "line 1 of the readme", "first page top")
        s.expect_row(23, "line 9 of the readme", "first page bottom")
        s.type("\r")
        s.expect_row(23, "line 11 of the readme", "second page")
        s.expect_row(24, "PF10 to return", "end of file")
        s.type("x")
        s.key("F10")
        s.expect_row(17, "PF1 - copy comment", "help redrawn")

        # Store and advance: the list ends, a new spec brings GUIDE.DOC.
        s.key(layout["store"])
        s.wait_for("No more matching files, enter new file spec:", "end of list")
        s.type("GUIDE.DOC\r")
        s.expect_row(4, "File name: GUIDE.DOC", "second file")
        s.expect_row(3, "Subdirectory: \\DOCS", "subdirectory")
        s.expect_row(6, "Copy buffer: Read me first", "copy buffer comment")
        s.expect_row(7, "Utilities", "copy buffer category")

        # Copy the comment, edit it with Home and Del, store it.
        s.key(layout["copy comment"])
        s.expect_row(12, "New comment: Read me first", "copied")
        s.key("Home")
        s.key("Del")
        s.expect_row(12, "New comment: ead me first", "Del at home")
        s.key(layout["store"])
        s.wait_for("No more matching files", "end of list again")
        s.type("\r")
        s.wait_for("No more files match specification, returning to main menu", "end")
        s.wait_for("Enter option", "menu after the editor")

        # W writes the catalogue; the texts are in it.
        s.type("w")
        s.wait_for("Name of output file", "write prompt")
        s.type("\r")
        s.wait_for("Written to disk", "written")
        catalogue = open(os.path.join(work, "DRAVENTO.DIR"), "rb").read()
        for text in (b"Read me first", b"Utilities", b"ead me first"):
            if text not in catalogue:
                raise Failure("%r missing from the catalogue file" % text)

        s.type("q")
        s.wait_for("Return to DOS", "quit question")
        s.type("y")
        deadline = time.time() + TMUX_WAIT_SECONDS
        while not s.dead() and time.time() < deadline:
            time.sleep(0.1)
        if not s.dead():
            raise Failure("DRAVENTO did not end after Q, Y")
    finally:
        s.close()


def layout_test(term, keys, ibm):
    def test():
        with tempfile.TemporaryDirectory(prefix="dravento-editor-e2e-") as scratch:
            run(program_path("dravento"), term, keys, ibm, scratch)
    return ("%s, %s layout" % (term, "IBM" if ibm else "other"), test)


def main():
    return run_tests([layout_test("xterm-256color", XTERM_KEYS, 1), layout_test("linux", LINUX_KEYS, 0)],
                     tools=("tmux",))


if __name__ == "__main__":
    sys.exit(main())
