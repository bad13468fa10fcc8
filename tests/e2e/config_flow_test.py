"""End-to-end: the configuration of DRAVENTO in a pseudo-terminal.

A first run without a configuration file goes into the dialogue, answers
every question, saves the settings under a name of its own, changes a
predefined category with E and saves again with O. A second run finds the
file through DRVOCNF, a third under the default name; both start from it.

Skips (exit 0) when dravento is not built or there are no pseudo-terminals.
"""

import os
import shutil
import sys
import tempfile

sys.dont_write_bytecode = True  # no __pycache__ in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from e2e_support import MENU_PROMPT, Session, check, quit_program, run_tests  # noqa: E402

CHANGES = "Do you want to make any changes or read in a configuration file? "
SAVE = "Do you want to save configuration info? "

# Every question after the two drives, in order, with the key that answers it.
QUESTIONS = [
    ("Enter max number of files", "2000\r"),
    ("Enter max number of disks", "\r"),
    ("Enter max number of subdirectories", "\r"),
    ("Do you want to extract info from .ARC files? ", "y"),
    ("Do you want to create .BAK files? ", "\r"),
    ("Enter printer width (columns)", "132\r"),
    ("Enter (printable) lines per page on printer", "\r"),
    ("Print all info on the same line if possible? ", "\r"),
    ("Truncate long lines? ", "n"),
    ("Pause at end of page? ", "\r"),
    ("Flag duplicate file names? ", "\r"),
    ("Print file sizes? ", "\r"),
    ("Print file update dates? ", "\r"),
    ("Include time? ", "\r"),
    ("Include seconds? ", "n"),
    ("Print volume name? ", "\r"),
    ("Print subdirectory names? ", "\r"),
    ("Print .ARC file name for members of .ARC file? ", "\r"),
    ("Print comments? ", "\r"),
    ("Print categories? ", "\r"),
    ("Date style, 0=mm/dd/yy, 1=dd/mm/yy, 2=yy/mm/dd? ", "2\r"),
    ("Start in expert mode (menu display off)? ", "\r"),
    ("PF key layout matching IBM PC? ", "\r"),
    ("Do you want to change the exception list? ", "y"),
]


def first_run(work):
    with Session(cwd=work) as s:
        s.expect("Do you want instructions (Y/N)? ")
        s.send("n")
        s.expect("Configuration file DRAVENTO.CNF not found, configuration unchanged")
        s.expect(CHANGES)
        s.send("y")
        s.expect("Read a configuration file? ")
        s.send("n")
        s.expect("Enter first disk drive to be used for diskette indexing? ")
        s.send("b")
        s.expect("Enter second disk drive to be used for diskette indexing? ")
        s.send("c")
        s.expect("(the drive used for Get/Write if not explicitly specified).")
        for prompt, answer in QUESTIONS:
            s.expect(prompt)
            s.send(answer)
        s.expect("Enter new exception list (one per line)")
        s.send("*.bak\r")
        s.quiet(0.2)
        s.send("\r")
        s.expect("Do you want to change the screen colors? ")
        s.send("n")
        shown = s.expect(CHANGES).decode("latin-1")
        for line in ("drive(s) B and C", "Limit of  2000 files",
                     "Information will be extracted from .ARC files",
                     "Printer is 132 columns wide", "Name, size, date, time, volume",
                     "Dates are printed as yy/mm/dd", "Exceptions list: *.BAK "):
            check(line in shown, "the display lacks %r:\n%s" % (line, shown))
        s.send("n")
        s.expect(SAVE)
        s.send("y")
        s.expect("(default is DRAVENTO.CNF): ")
        s.send("mine\r")
        s.expect(MENU_PROMPT)

        s.send("e")
        s.expect("Hit ALT+key to be changed, or any other to continue: ")
        s.send("\x1bb")
        s.expect("Enter string for Alt-B: ")
        s.send("Spreadsheets\r")
        s.quiet(0.2)
        s.send("x")
        s.expect(MENU_PROMPT)

        s.send("o")
        s.expect(CHANGES)
        s.send("n")
        s.expect(SAVE)
        s.send("y")
        s.expect("(default is MINE.CNF): ")
        s.send("\r")
        s.expect(MENU_PROMPT)
        quit_program(s)


def check_file(path):
    with open(path, "rb") as f:
        data = f.read()
    check(data.startswith(b"DRVCONFIG\n\xd0\x07"), "bad file start: %r" % data[:12])
    check(data[32:43] == b"B:\\\nB:\\*.*\n", "bad first drive: %r" % data[32:43])
    check(data[43:45] == b"\x01\x00" and data[45:52] == b"*\nBAK\n\n",
          "bad exception list: %r" % data[43:52])
    check(b"\nSpreadsheets\n" in data, "the changed category was not saved")
    check(data.endswith(b"C:\\\nC:\\*.*\n"), "bad second drive: %r" % data[-11:])


def later_run(work, env, name):
    with Session(cwd=work, env=env) as s:
        if "DRVOCNF" not in env:
            s.expect("Do you want instructions (Y/N)? ")
            s.send("n")
        s.expect("Configuration initialized from file %s" % name)
        s.expect("Name of input file (default ")
        s.key("esc")
        s.expect(MENU_PROMPT)
        s.send("e")
        screen = s.expect("Hit ALT+key").decode("latin-1")
        check("Spreadsheets" in screen, "the category did not come back:\n%s" % screen)
        s.send("x")
        s.expect(MENU_PROMPT)
        quit_program(s)


def test_save_and_start_again():
    with tempfile.TemporaryDirectory(prefix="dravento-cfg-") as work:
        first_run(work)
        check_file(os.path.join(work, "MINE.CNF"))
        later_run(work, {"DRVOCNF": "mine"}, "mine.CNF")
        shutil.copy(os.path.join(work, "MINE.CNF"), os.path.join(work, "DRAVENTO.CNF"))
        later_run(work, {}, "DRAVENTO.CNF")


def main():
    return run_tests([test_save_and_start_again])


if __name__ == "__main__":
    sys.exit(main())
