#!/usr/bin/env python3
"""`dravento --add` as built, from the shell: a collection catalogued in one
command and then found with --find; the progress line only on a terminal;
Ctrl-C in the middle of a run writes nothing and leaves the old catalogue.

Environment: DRAVENTO_BIN_DIR (where dravento is), DRAVENTO_SOURCE_DIR.
Skips (exit 0) when the program or mtools is missing.
"""

import fcntl
import os
import select
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import termios
import time

sys.dont_write_bytecode = True  # no __pycache__ in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from e2e_support import (Failure, base_environment, check, program_path,  # noqa: E402
                         run_tests, write_config)


def make_floppy(path, label, files):
    """A 1.44 MB FAT floppy image labelled `label` holding `files` (name:
    bytes), made with mtools."""
    env = dict(os.environ, MTOOLS_SKIP_CHECK="1")
    subprocess.run(["mformat", "-C", "-f", "1440", "-v", label, "-i", path, "::"],
                   check=True, env=env)
    with tempfile.TemporaryDirectory() as tmp:
        for name, content in files.items():
            host = os.path.join(tmp, name)
            with open(host, "wb") as f:
                f.write(content)
            subprocess.run(["mcopy", "-i", path, host, "::" + name], check=True, env=env)


def collection(root, count, kind="IMG"):
    """A folder of `count` images, each with two files: raw images, or
    ImageDisk ones (kind IMD), which go through the decoder process."""
    folder = os.path.join(root, "floppies")
    os.mkdir(folder)
    raw = os.path.join(root, "disk.img")
    make_floppy(raw, "GAMES", {"ROGUE.EXE": b"x" * 3000, "README.TXT": b"play\n"})
    first = os.path.join(folder, "DISK0000." + kind)
    if kind == "IMD":
        subprocess.run(["dsktrans", "-itype", "raw", "-otype", "imd", raw, first], check=True,
                       capture_output=True)
    else:
        shutil.copy(raw, first)
    for i in range(1, count):
        shutil.copy(first, os.path.join(folder, "DISK%04d.%s" % (i, kind)))
    return folder


def add(cwd, *args, env=None):
    dravento = program_path("dravento")
    return subprocess.run([dravento, "--add", *args], cwd=cwd, capture_output=True,
                          env=base_environment(cwd, **(env or {})), timeout=120)


def test_a_collection_in_one_command_then_found():
    with tempfile.TemporaryDirectory(prefix="dravento-e2e-") as root:
        folder = collection(root, 3)
        write_config(os.path.join(root, "DRAVENTO.CNF"))
        r = add(root, folder, "--names", "file")
        out = r.stdout.decode()
        check(r.returncode == 0, "status %d: %r %r" % (r.returncode, out, r.stderr))
        check(out.startswith("Written to disk\nDisks added: 3, replaced: 0, refused: 0; files: 6;"),
              out)
        check(r.stderr == b"", "nothing on standard error when it is no terminal: %r" % r.stderr)
        found = subprocess.run([program_path("dravento"), "--find", "rogue.*"], cwd=root,
                               capture_output=True, env=base_environment(root))
        lines = found.stdout.decode().splitlines()
        check(found.returncode == 0 and len(lines) == 3, found.stdout)
        check([line.split()[-2] for line in lines] == ["DISK0000", "DISK0001", "DISK0002"], lines)


def run_in_terminal(cwd, args):
    """Starts dravento with `args` in a pseudo-terminal; the process and
    the terminal's master side."""
    master, slave = os.openpty()
    fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
    process = subprocess.Popen([program_path("dravento"), *args], stdin=slave, stdout=slave,
                               stderr=slave, cwd=cwd, env=base_environment(cwd),
                               start_new_session=True)
    os.close(slave)
    return process, master


def read_until(master, process, text, timeout=30):
    seen = b""
    deadline = time.monotonic() + timeout
    while text not in seen and time.monotonic() < deadline:
        ready, _, _ = select.select([master], [], [], 0.1)
        if ready:
            try:
                seen += os.read(master, 65536)
            except OSError:
                break
        elif process.poll() is not None:
            break
    return seen


def test_ctrl_c_writes_nothing_and_the_terminal_shows_progress():
    with tempfile.TemporaryDirectory(prefix="dravento-e2e-") as root:
        # ImageDisk images, about a millisecond each: the run lasts long
        # enough to be stopped in the middle.
        folder = collection(root, 1500, "IMD")
        write_config(os.path.join(root, "DRAVENTO.CNF"))
        # A catalogue that is there before: it must stay as it is.
        r = add(root, os.path.join(folder, "DISK0000.IMD"), "--catalogue", "KEPT.DIR")
        check(r.returncode == 0, r.stdout + r.stderr)
        with open(os.path.join(root, "KEPT.DIR"), "rb") as f:
            before = f.read()
        # Big enough tables, so that the run would write if it ran to its end.
        with open(os.path.join(root, "DRAVENTO.CNF"), "r+b") as f:
            f.seek(10)
            f.write(struct.pack("<HHH", 16000, 2000, 100))
        process, master = run_in_terminal(
            root, ["--add", folder, "--catalogue", "KEPT.DIR", "--names", "file", "--jobs", "1"])
        try:
            seen = read_until(master, process, b" disks, ")
            check(b"/1500 disks, " in seen, "no progress line on the terminal: %r" % seen)
            process.send_signal(signal.SIGINT)
            seen += read_until(master, process, b"is not written")
            status = process.wait(timeout=30)
        finally:
            if process.poll() is None:
                process.kill()
            os.close(master)
        check(status == 130, "status %r: %r" % (status, seen[-500:]))
        check(b"dravento: stopped; KEPT.DIR is not written" in seen, seen[-500:])
        with open(os.path.join(root, "KEPT.DIR"), "rb") as f:
            check(f.read() == before, "the catalogue changed")
        leftovers = [n for n in os.listdir(root) if n.upper().endswith(".TMP")]
        check(leftovers == [], "scratch files left: %r" % leftovers)


if __name__ == "__main__":
    sys.exit(run_tests([test_a_collection_in_one_command_then_found,
                        test_ctrl_c_writes_nothing_and_the_terminal_shows_progress],
                       tools=("mformat", "mcopy", "dsktrans")))
