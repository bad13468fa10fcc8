"""Runs a program of the suite in a pseudo-terminal: keys in, screen bytes out.

Standard library only. The program is build/bin/<name>, found through the
environment variable DRAVENTO_BIN_DIR (CTest sets it) or beside this file's
repository.
"""

import fcntl
import os
import select
import signal
import struct
import subprocess
import tempfile
import termios
import time

DEFAULT_TIMEOUT = 10.0

# Bytes an xterm sends for the keys a test may press.
KEYS = {
    "enter": b"\r",
    "esc": b"\x1b",
    "backspace": b"\x7f",
    "tab": b"\t",
    "ctrl-c": b"\x03",
    "up": b"\x1b[A",
    "down": b"\x1b[B",
    "right": b"\x1b[C",
    "left": b"\x1b[D",
    "home": b"\x1b[H",
    "end": b"\x1b[F",
    "f1": b"\x1bOP",
    "f10": b"\x1b[21~",
}


class HarnessError(AssertionError):
    pass


def program_path(name):
    bin_dir = os.environ.get("DRAVENTO_BIN_DIR")
    if not bin_dir:
        here = os.path.dirname(os.path.abspath(__file__))
        bin_dir = os.path.join(here, "..", "..", "build", "bin")
    path = os.path.join(bin_dir, name)
    if not os.access(path, os.X_OK):
        raise HarnessError("program not found: %s (set DRAVENTO_BIN_DIR)" % path)
    return path


def _make_controlling_terminal():
    # Runs in the child after setsid(): the pty becomes its terminal, so
    # that Ctrl-C typed there reaches it as SIGINT.
    fcntl.ioctl(0, termios.TIOCSCTTY, 0)


class Session:
    """One run of a program in an 80x25 pseudo-terminal."""

    def __init__(self, name="dravento", env=None, cwd=None, rows=25, cols=80):
        self.workdir = None
        if cwd is None:
            self.workdir = tempfile.TemporaryDirectory(prefix="dravento-e2e-")
            cwd = self.workdir.name
        self.cwd = cwd
        master, slave = os.openpty()
        fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", rows, cols, 0, 0))
        self.master = master
        self.slave = slave
        self.modes_before = termios.tcgetattr(slave)
        base = {
            "PATH": os.environ.get("PATH", "/usr/bin:/bin"),
            "HOME": cwd,
            "TERM": "xterm-256color",
            "LANG": "C.UTF-8",
        }
        if env:
            base.update(env)
        self.process = subprocess.Popen(
            [program_path(name)],
            stdin=slave,
            stdout=slave,
            stderr=slave,
            cwd=cwd,
            env={k: v for k, v in base.items() if v is not None},
            start_new_session=True,
            preexec_fn=_make_controlling_terminal,
            close_fds=True,
        )
        self.output = b""
        self.mark = 0  # expect() looks at what came after this point

    # Input ---------------------------------------------------------------

    def send(self, data):
        if isinstance(data, str):
            data = data.encode("utf-8")
        os.write(self.master, data)

    def key(self, name):
        self.send(KEYS[name])
        if name == "esc":
            time.sleep(0.2)  # a lone Esc must not run into the next key

    # Output --------------------------------------------------------------

    def _read(self, timeout):
        ready, _, _ = select.select([self.master], [], [], max(timeout, 0))
        if not ready:
            return False
        try:
            data = os.read(self.master, 65536)
        except OSError:  # the child has gone and the pty is closed
            return False
        if not data:
            return False
        self.output += data
        return True

    def expect(self, text, timeout=DEFAULT_TIMEOUT):
        """Waits until `text` has appeared after the mark; moves the mark
        behind it and returns what came before it."""
        if isinstance(text, str):
            text = text.encode("utf-8")
        deadline = time.monotonic() + timeout
        while True:
            at = self.output.find(text, self.mark)
            if at >= 0:
                before = self.output[self.mark:at]
                self.mark = at + len(text)
                return before
            left = deadline - time.monotonic()
            if left <= 0 or (not self._read(left) and self.process.poll() is not None):
                if self.output.find(text, self.mark) >= 0:
                    continue
                raise HarnessError(
                    "timed out waiting for %r; the screen since the last match was:\n%r"
                    % (text, self.output[self.mark:][-2000:]))

    def quiet(self, period=0.3, timeout=DEFAULT_TIMEOUT):
        """Reads until nothing has come for `period` seconds; returns what
        came after the mark (the mark stays)."""
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline and self._read(period):
            pass
        return self.output[self.mark:]

    # Ending --------------------------------------------------------------

    def wait(self, timeout=DEFAULT_TIMEOUT):
        """The exit status (negative: killed by that signal)."""
        deadline = time.monotonic() + timeout
        while self.process.poll() is None:
            if time.monotonic() > deadline:
                self.process.kill()
                raise HarnessError("the program did not end; screen:\n%r" % self.output[-2000:])
            self._read(0.05)
        while self._read(0.05):
            pass
        return self.process.returncode

    def modes_restored(self):
        """True when the terminal is in the modes it had before the run."""
        return termios.tcgetattr(self.slave) == self.modes_before

    def signal(self, number):
        self.process.send_signal(number)

    def close(self):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()
        for fd in (self.master, self.slave):
            try:
                os.close(fd)
            except OSError:
                pass
        if self.workdir:
            self.workdir.cleanup()

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()
