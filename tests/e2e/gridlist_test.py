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

import fcntl
import os
import pty
import select
import shutil
import signal
import struct
import sys
import tempfile
import termios
import time

WAIT_SECONDS = 15
PAGE_LINES = 12


class Failure(Exception):
    pass


def write_config(path):
    """A configuration file: drive A:, 80 columns, PAGE_LINES lines a page."""
    def word(v):
        return struct.pack("<H", v)

    def flag(v):
        return b"Y" if v else b"N"

    def line(t):
        return t.encode("ascii") + b"\n"

    cats = [""] * 26
    data = line("DRVCONFIG") + word(3000) + word(300) + word(600) + flag(1) + word(80) + word(PAGE_LINES)
    data += b"".join(flag(v) for v in (1, 1, 0, 1, 1, 1, 1, 1, 1, 1, 1))
    data += line("A:\\") + line("A:\\*.*") + word(1) + line("COMMAND") + line("COM")
    data += b"".join(line(c) for c in cats)
    data += b"".join(flag(v) for v in (0, 1, 0, 0, 1))
    data += b"".join(word(v) for v in (0, 1, 4, 7, 7, 0, 0, 0, 7))
    data += line("A:\\") + line("A:\\*.*")
    with open(path, "wb") as f:
        f.write(data)


def make_disk(root, label, files):
    os.makedirs(root)
    for name, size, stamp in files:
        path = os.path.join(root, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(b"x" * size)
        t = time.mktime(time.strptime(stamp, "%Y-%m-%d %H:%M"))
        os.utime(path, (t, t))
    with open(os.path.join(root, ".dravento-label"), "wb") as f:
        f.write(label.encode("ascii") + b"\n")


class Program:
    """A program on a pseudo-terminal of 80x25."""

    def __init__(self, binary, workdir, env):
        pid, fd = pty.fork()
        if pid == 0:
            try:
                os.chdir(workdir)
                os.execve(binary, [binary], env)
            finally:
                os._exit(127)
        self.pid, self.fd = pid, fd
        fcntl.ioctl(fd, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
        self.output = b""
        self.seen = 0  # what wait_for has consumed
        self.status = None

    def pump(self, timeout):
        ready, _, _ = select.select([self.fd], [], [], timeout)
        if not ready:
            return
        try:
            data = os.read(self.fd, 65536)
        except OSError:
            data = b""
        self.output += data

    def wait_for(self, text, what):
        """Waits for `text` after what was seen before; consumes up to it."""
        needle = text.encode("latin-1")
        deadline = time.time() + WAIT_SECONDS
        while time.time() < deadline:
            at = self.output.find(needle, self.seen)
            if at >= 0:
                self.seen = at + len(needle)
                return
            self.pump(0.1)
        raise Failure("waited for %r (%s); output ends:\n%s"
                      % (text, what, self.output[-800:].decode("latin-1")))

    def send(self, text):
        os.write(self.fd, text.encode("latin-1"))
        time.sleep(0.05)

    def wait_exit(self):
        deadline = time.time() + WAIT_SECONDS
        while time.time() < deadline:
            pid, status = os.waitpid(self.pid, os.WNOHANG)
            if pid:
                self.status = os.waitstatus_to_exitcode(status)
                return self.status
            self.pump(0.1)
        raise Failure("the program did not end")

    def close(self):
        if self.status is None:
            try:
                os.kill(self.pid, signal.SIGKILL)
                os.waitpid(self.pid, 0)
            except OSError:
                pass
        os.close(self.fd)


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


def index_disk(dravento, work, env, disk):
    """DRAVENTO reads the disk in drive A: and writes DRAVENTO.DIR."""
    p = Program(dravento, work, dict(env, DRVO_A=disk))
    try:
        p.wait_for("Name of input file", "start-up load prompt")
        p.send("\x1b")
        p.wait_for("Enter option", "main menu")
        p.send("a")
        p.wait_for("Hit SPACE bar", "disk prompt")
        p.send(" ")
        p.wait_for("any other key if done", "next disk prompt")
        p.send("\r")
        p.wait_for("Enter option", "menu after indexing")
        p.send("w")
        p.wait_for("Name of output file", "write prompt")
        p.send("\r")
        p.wait_for("Enter option", "menu after writing")
        p.send("q")
        p.wait_for("Return to DOS", "quit question")
        p.send("y")
        if p.wait_exit() != 0:
            raise Failure("DRAVENTO ended with status %s" % p.status)
    finally:
        p.close()


def run(bin_dir, scratch):
    work = os.path.join(scratch, "work")
    os.makedirs(work)
    write_config(os.path.join(work, "DRAVENTO.CNF"))
    env = {
        "PATH": os.environ.get("PATH", "/usr/bin:/bin"),
        "HOME": scratch,
        "TERM": "xterm",
        "LANG": "C.UTF-8",
        "DRVOCNF": "DRAVENTO.CNF",
        "DRVOPRN": os.path.join(work, "PRINTER.TXT"),
    }
    # Enough files for two pages of two columns (PAGE_LINES - 2 entries a column).
    files = [("FILE%02d.DAT" % n, 100 + n, "1987-01-%02d 10:%02d" % (1 + n % 28, n)) for n in range(25)]
    files.append(("UTIL/TOOL.COM", 4321, "1986-05-04 03:02"))
    disk = os.path.join(scratch, "disk1")
    make_disk(disk, "GRIDDISK", files)
    index_disk(os.path.join(bin_dir, "dravento"), work, env, disk)
    if not os.path.exists(os.path.join(work, "DRAVENTO.DIR")):
        raise Failure("DRAVENTO wrote no catalogue")

    g = Program(os.path.join(bin_dir, "gridlist"), work, env)
    try:
        g.wait_for("GRIDLIST - DRAVENTO custom print utility version 1.0", "title")
        g.wait_for("Name of input file", "start-up load prompt")
        g.send("\r")
        g.wait_for("Enter option 1-9,B,D,G,O,Q,X: ", "menu")

        # D: the loaded catalogue.
        g.send("d")
        g.wait_for("26  files", "statistics")
        g.wait_for("Enter option 1-9,B,D,G,O,Q,X: ", "menu after D")

        # Two columns by name to a disk file.
        g.send("2")
        g.wait_for("0 for unsorted:", "sort question")
        g.send("1\r")
        g.wait_for("Output to printer, screen or disk (P/S/D)? ", "destination")
        g.send("d")
        g.wait_for("Enter disk file name: ", "file name")
        g.send("two.lst\r")
        g.wait_for("ENTER to abort:", "selection")
        g.send("0\r")
        g.wait_for("Enter option 1-9,B,D,G,O,Q,X: ", "menu after the file listing")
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
        g.wait_for("How many columns? ", "column question")
        g.send("3\r")
        g.wait_for("disk to check for backups: ", "disk question")
        g.send("griddisk\r")
        g.wait_for("Output to printer, screen or disk (P/S/D)? ", "destination")
        g.send("p")
        g.wait_for("ENTER to abort:", "selection")
        g.send("0\r")
        g.wait_for("Ready printer, hit any key... ", "printer question")
        g.send(" ")
        g.wait_for("Enter option 1-9,B,D,G,O,Q,X: ", "menu after the backup list")
        printed = open(os.path.join(work, "PRINTER.TXT"), "rb").read()
        pages = pages_of(printed, "the printer output")
        if "Files on GRIDDISK    without current backups" not in pages[0][1]:
            raise Failure("backup title line: %r" % pages[0][1])

        # One column on the screen, then the key wait.
        g.send("1")
        g.wait_for("0 for unsorted:", "sort question")
        g.send("0\r")
        g.wait_for("Output to printer, screen or disk (P/S/D)? ", "destination")
        g.send("s")
        g.wait_for("ENTER to abort:", "selection")
        g.send("1\r")
        g.wait_for("Enter file selection spec: ", "name pattern")
        g.send("TOOL.*\r")
        g.wait_for("TOOL     COM    4321", "the screen listing")
        g.wait_for("Hit any key for main menu...", "key wait")
        g.send(" ")
        g.wait_for("Enter option 1-9,B,D,G,O,Q,X: ", "menu after the screen listing")

        # 0 is no command; Q with ENTER ends the program.
        g.send("0")
        g.wait_for("What?", "digit 0")
        g.wait_for("Enter option 1-9,B,D,G,O,Q,X: ", "menu after 0")
        g.send("q")
        g.wait_for("Return to DOS (Y/N)? ", "quit question")
        g.send("\r")
        if g.wait_exit() != 0:
            raise Failure("GRIDLIST ended with status %s" % g.status)
    finally:
        g.close()


def main():
    bin_dir = os.environ.get("DRAVENTO_BIN_DIR")
    if not bin_dir:
        source = os.environ.get("DRAVENTO_SOURCE_DIR",
                                os.path.dirname(os.path.dirname(os.path.dirname(
                                    os.path.abspath(__file__)))))
        bin_dir = os.path.join(source, "build", "bin")
    for program in ("dravento", "gridlist"):
        if not os.access(os.path.join(bin_dir, program), os.X_OK):
            print("skipped: %s is not built in %s" % (program, bin_dir))
            return 0
    try:
        master, slave = pty.openpty()
        os.close(master)
        os.close(slave)
    except OSError:
        print("skipped: no pseudo-terminals")
        return 0
    scratch = tempfile.mkdtemp(prefix="gridlist-e2e-")
    try:
        run(bin_dir, scratch)
        print("ok: gridlist loads DRAVENTO's catalogue and prints columns to a file, the printer and the screen")
        return 0
    except Failure as e:
        print("FAILED: %s" % e)
        return 1
    finally:
        shutil.rmtree(scratch, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
