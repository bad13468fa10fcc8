#!/usr/bin/env python3
"""Texts with characters beyond ASCII in a real terminal: a FAT floppy
image with a directory named ÜBUNG is read, a comment "Café über naïve"
and a category "Ça va" are typed in the comment editor (as UTF-8, the
terminal's own), a predefined category "Übung" with E, and the
configuration and the catalogue are saved. A second run loads both: the
listing, the editor and E show them as typed, reading the disk again keeps
the comment, and W then writes the file it loaded.

Environment: DRAVENTO_BIN_DIR (where dravento is), DRAVENTO_SOURCE_DIR.
Skips (exit 0) when dravento is not built, there are no pseudo-terminals or
mkfs.fat, mmd and mcopy are missing.
"""

import os
import subprocess
import sys
import tempfile

sys.dont_write_bytecode = True  # no __pycache__ in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from e2e_support import MENU_PROMPT, Session, check, quit_program, run_tests, write_config  # noqa: E402

CHANGES = "Do you want to make any changes or read in a configuration file? "
SAVE = "Do you want to save configuration info? "
F9 = b"\x1b[20~"
MENU_KEY = "Hit any key for main menu..."


def make_image(scratch):
    """A 720K FAT image labelled DATEN with \\ÜBUNG\\DATEI.TXT: made as
    \\UBUNG, then its directory entry's first byte set to 9Ah, Ü in code
    page 437 (and 850), as DOS writes it."""
    image = os.path.join(scratch, "disk.img")
    source = os.path.join(scratch, "datei.txt")
    with open(source, "wb") as f:
        f.write(b"Aufgabe 1\r\n")
    env = dict(os.environ, MTOOLS_SKIP_CHECK="1")
    for command in (["mkfs.fat", "-C", "-n", "DATEN", image, "720"],
                    ["mmd", "-i", image, "::UBUNG"],
                    ["mcopy", "-i", image, source, "::UBUNG/DATEI.TXT"]):
        subprocess.run(command, check=True, env=env, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL)
    with open(image, "r+b") as f:
        data = f.read()
        at = data.find(b"UBUNG      \x10")
        check(at >= 0, "no directory entry UBUNG in the image")
        f.seek(at)
        f.write(b"\x9a")
    return image


def list_files(s):
    """F with every file selected; the listing as text."""
    s.send("f")
    s.expect("ENTER to abort:")
    s.send("0\r")
    screen = s.expect(MENU_KEY).decode("utf-8", "replace")
    s.send(" ")
    s.expect(MENU_PROMPT)
    return screen


def first_run(work, env):
    with Session("dravento", env=env, cwd=work) as s:
        s.expect("Name of input file")
        s.key("esc")
        s.expect(MENU_PROMPT)
        s.send("a")
        s.expect("any other key if done: ")
        s.send(" ")
        s.expect("any other key if done: ")
        s.send("x")
        s.expect(MENU_PROMPT)

        s.send("c")
        s.expect("ENTER to abort:")
        s.send("0\r")
        s.expect("Add comments menu")
        s.quiet(0.3)
        s.send("Café über naïve\r")
        s.send("Ça va")
        s.send(F9)
        s.expect("No more files match specification")
        s.expect(MENU_PROMPT)

        s.send("e")
        s.expect("Hit ALT+key to be changed, or any other to continue: ")
        s.send("\x1ba")
        s.expect("Enter string for Alt-A: ")
        s.send("Übung\r")
        s.quiet(0.2)
        s.send("x")
        s.expect(MENU_PROMPT)
        s.send("o")
        s.expect(CHANGES)
        s.send("n")
        s.expect(SAVE)
        s.send("y")
        s.expect("(default is DRAVENTO.CNF): ")
        s.send("\r")
        s.expect(MENU_PROMPT)

        s.send("w")
        s.expect("Name of output file")
        s.send("\r")
        s.expect("Written to disk")
        s.expect(MENU_PROMPT)
        quit_program(s)


def second_run(work, env):
    with Session("dravento", env=env, cwd=work) as s:
        s.expect("Name of input file")
        s.send("\r")
        loading = s.expect(MENU_PROMPT).decode("utf-8", "replace")
        check("Error reading" not in loading, "the catalogue did not load:\n%s" % loading)
        listing = list_files(s)
        for text in ("DATEI    TXT", "\\ÜBUNG", "Café über naïve", "(Ça va)"):
            check(text in listing, "%r not in the listing:\n%s" % (text, listing))

        s.send("c")
        s.expect("ENTER to abort:")
        s.send("0\r")
        s.expect("Add comments menu")
        editor = s.quiet(0.5).decode("utf-8", "replace")
        for text in ("\\ÜBUNG", "Café über naïve", "Ça va"):
            check(text in editor, "%r not in the editor:\n%s" % (text, editor))
        s.key("f10")
        s.expect(MENU_PROMPT)

        s.send("e")
        shown = s.expect("Hit ALT+key to be changed").decode("utf-8", "replace")
        check("Übung" in shown, "the predefined category is lost:\n%s" % shown)
        s.send("x")
        s.expect(MENU_PROMPT)

        # The disk again, replacing the one in the catalogue: the file in
        # \ÜBUNG keeps its comment.
        s.send("a")
        s.expect("any other key if done: ")
        s.send(" ")
        s.expect("(Y/N)? ")
        s.send("y")
        s.expect("any other key if done: ")
        s.send("x")
        s.expect(MENU_PROMPT)
        listing = list_files(s)
        check("Café über naïve" in listing, "the comment did not carry over:\n%s" % listing)

        s.send("w")
        s.expect("Name of output file")
        s.send("AGAIN.DIR\r")
        s.expect("Written to disk")
        s.expect(MENU_PROMPT)
        quit_program(s)


def run(scratch):
    image = make_image(scratch)
    work = os.path.join(scratch, "work")
    os.makedirs(work)
    write_config(os.path.join(work, "DRAVENTO.CNF"), expert_mode=True)
    env = {"DRVOCNF": "DRAVENTO.CNF", "DRVO_A": image}
    first_run(work, env)

    with open(os.path.join(work, "DRAVENTO.DIR"), "rb") as f:
        saved = f.read()
    for stored in (b"\\\x9aBUNG\n", b"CCaf\x82 \x81ber na\x8bve\n", b"C\x80a va\n"):
        check(stored in saved, "%r is not in the catalogue file: %r" % (stored, saved))
    with open(os.path.join(work, "DRAVENTO.CNF"), "rb") as f:
        check(b"\n\x9abung\n" in f.read(), "the category is not in the configuration file")

    second_run(work, env)
    with open(os.path.join(work, "AGAIN.DIR"), "rb") as f:
        check(f.read() == saved, "G, reading the disk again and W wrote another file")


def test_eight_bit_texts_survive_saving_and_loading():
    with tempfile.TemporaryDirectory(prefix="dravento-8bit-e2e-") as scratch:
        run(scratch)


def main():
    return run_tests([test_eight_bit_texts_survive_saving_and_loading],
                     tools=("mkfs.fat", "mmd", "mcopy"))


if __name__ == "__main__":
    sys.exit(main())
