#!/usr/bin/env python3
"""Control bytes of data in a real terminal: DRAVENTO loads a catalogue
whose disk name, path, comment and category hold escape sequences (clear
the screen, the alternate screen, hidden text, a window title) and control
bytes, lists it on the screen and shows it in the comment editor. tmux must
show every byte as its glyph and nothing may act on the terminal. A Ctrl-A
typed in the editor shows as its glyph, is stored as the byte by W, and
shows the same after G.

Environment: DRAVENTO_BIN_DIR (where dravento is), DRAVENTO_SOURCE_DIR.
Skips (exit 0) when tmux is not installed or dravento is not built.
"""

import os
import struct
import sys
import tempfile
import time

sys.dont_write_bytecode = True  # no __pycache__ in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from e2e_support import (XTERM_KEYS, Failure, TmuxSession, base_environment,  # noqa: E402
                         program_path, run_tests, write_config)

COMMENT = b"\x01\x1b[2J\x1b[?1049h\x1b[8mhidden\x07"
CATEGORY = b"\x1b]0;pwned\x07cat"


def catalogue_bytes():
    """One disk EV<ESC>[H, \\<ESC>[1m, one file there with the comment and
    category above."""
    def word(v):
        return struct.pack("<H", v)

    volume = b"EV\x1b[H".ljust(11, b" ") + struct.pack("<IIHHH", 362496, 1024, 1, 1, 0x0E26) + b"N"
    data = b"DRAVENTO\n3.1\n" + word(1) + word(2) + word(1) + volume
    data += word(0) + b"Root\n" + word(0) + b"\\\x1b[1m\n"
    data += b"A".ljust(9, b"\0") + b"TXT".ljust(4, b"\0") + struct.pack("<HHIHH", 0x0E26, 0x6000, 100, 0, 1)
    data += b"C" + COMMENT + b"\n" + b"C" + CATEGORY + b"\n"
    return data


def run(binary, scratch):
    work = os.path.join(scratch, "work")
    os.makedirs(work)
    write_config(os.path.join(work, "DRAVENTO.CNF"), expert_mode=True)
    with open(os.path.join(work, "DRAVENTO.DIR"), "wb") as f:
        f.write(catalogue_bytes())
    env = base_environment(scratch, DRVOCNF="DRAVENTO.CNF")
    s = TmuxSession("dravento-control-e2e-%d" % os.getpid(), binary, work, env, XTERM_KEYS)
    try:
        s.wait_for("Name of input file", "start-up load prompt")
        s.type("\r")
        s.wait_for("Enter option", "main menu")

        # F lists on the screen: the title of the program stays (no clear,
        # no alternate screen), the hidden text shows, the glyphs are there.
        s.type("f")
        s.wait_for("ENTER to abort", "selection menu of F")
        s.type("0\r")
        s.wait_for("Hit any key for main menu", "listing")
        screen = s.screen()
        for text in ("\u263a\u2190[2J\u2190[?1049h\u2190[8mhidden\u2022",
                     "(\u2190]0;pwned\u2022cat)", "EV\u2190[H", "\\\u2190[1m", "Loading..."):
            if text not in screen:
                raise Failure("%r not on the screen:\n%s" % (text, screen))
        s.type(" ")
        s.wait_for("Enter option", "menu after the listing")

        # C: the rows of the file show the same glyphs; a typed Ctrl-A shows
        # as its glyph; F9 stores it.
        s.type("c")
        s.wait_for("ENTER to abort", "selection menu")
        s.type("0\r")
        s.expect_row(1, "Add comments menu", "editor")
        s.expect_row(3, "Disk id: EV\u2190[H", "disk with an escape")
        s.expect_row(3, "Subdirectory: \\\u2190[1m", "path with an escape")
        s.expect_row(9, "Current file:\u263a\u2190[2J\u2190[?1049h\u2190[8mhidden\u2022", "comment row")
        s.expect_row(10, "\u2190]0;pwned\u2022cat", "category row")
        s.type("\x01x")
        s.expect_row(12, "New comment: \u263ax", "typed Ctrl-A")
        s.key("F9")
        s.wait_for("No more files match specification", "end of the list")
        s.wait_for("Enter option", "menu after the editor")

        # W, then G: the byte is in the file and shows as before.
        s.type("w")
        s.wait_for("Name of output file", "write prompt")
        s.type("SAVED.DIR\r")
        s.wait_for("Written to disk", "written")
        with open(os.path.join(work, "SAVED.DIR"), "rb") as f:
            saved = f.read()
        if b"C\x01x\n" not in saved or b"C" + CATEGORY + b"\n" not in saved:
            raise Failure("the bytes were not written as typed and read: %r" % saved)
        s.type("g")
        s.wait_for("Name of input file", "read prompt")
        s.type("SAVED.DIR\r")
        time.sleep(0.3)
        s.type("c")
        s.wait_for("ENTER to abort", "selection menu again")
        s.type("0\r")
        s.expect_row(9, "Current file:\u263ax", "comment row after G")
        s.key("F10")
        s.wait_for("Enter option", "menu at the end")
        s.type("q")
        s.wait_for("Return to DOS", "quit question")
        s.type("y")
        deadline = time.time() + 10
        while not s.dead() and time.time() < deadline:
            time.sleep(0.1)
        if not s.dead():
            raise Failure("DRAVENTO did not end after Q, Y")
    finally:
        s.close()


def test_control_bytes_show_as_glyphs():
    with tempfile.TemporaryDirectory(prefix="dravento-control-e2e-") as scratch:
        run(program_path("dravento"), scratch)


def main():
    return run_tests([test_control_bytes_show_as_glyphs], tools=("tmux",))


if __name__ == "__main__":
    sys.exit(main())
