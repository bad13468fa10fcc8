"""Shared support of the end-to-end tests: where the built programs are,
skipping when a prerequisite is missing, the configuration file DRAVENTO.CNF,
directory trees standing in for disks, one Failure type, the pseudo-terminal
Session (keys in, screen bytes out), the TmuxSession (a real terminal's keys
in, its screen rows out) and a small test runner.

Standard library only. The programs are build/bin/<name>, found through the
environment variable DRAVENTO_BIN_DIR (CTest sets it) or beside this file's
repository.
"""

import fcntl
import os
import select
import shutil
import struct
import subprocess
import sys
import tempfile
import termios
import time
import traceback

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

TITLE = "DRAVENTO disk indexing program version 3.1 - Jan. 6, 1987"
MENU_PROMPT = "Enter option A,B,C,D,E,F,G,I,L,N,O,P,Q,R,S,V,W,X: "


class Failure(AssertionError):
    """What a test saw that it should not have."""


def check(condition, message):
    if not condition:
        raise Failure(message)


# Programs and prerequisites ------------------------------------------------

def bin_dir():
    path = os.environ.get("DRAVENTO_BIN_DIR")
    if path:
        return path
    source = os.environ.get("DRAVENTO_SOURCE_DIR",
                            os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
    return os.path.join(source, "build", "bin")


def source_dir():
    return os.environ.get("DRAVENTO_SOURCE_DIR",
                          os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))


def program_path(name):
    path = os.path.abspath(os.path.join(bin_dir(), name))
    if not os.access(path, os.X_OK):
        raise Failure("program not found: %s (set DRAVENTO_BIN_DIR)" % path)
    return path


def missing_prerequisite(programs=("dravento",), tools=(), pty=True):
    """Why the tests cannot run here, or None."""
    for name in programs:
        path = os.path.join(bin_dir(), name)
        if not os.access(path, os.X_OK):
            return "%s is not built in %s" % (name, bin_dir())
    for tool in tools:
        if shutil.which(tool) is None:
            return "%s is not installed" % tool
    if pty:
        try:
            master, slave = os.openpty()
        except OSError:
            return "no pseudo-terminals"
        os.close(master)
        os.close(slave)
    return None


def run_tests(tests, programs=("dravento",), tools=(), pty=True):
    """Runs every test (a function, or a (name, function) pair) and reports
    each; the exit status. Skips all (status 0) when a prerequisite is missing."""
    reason = missing_prerequisite(programs, tools, pty)
    if reason:
        print("skipped: %s" % reason)
        return 0
    failed = 0
    for test in tests:
        name, function = test if isinstance(test, tuple) else (test.__name__, test)
        try:
            function()
            print("PASS %s" % name)
        except Exception:  # noqa: BLE001 - report every failure and go on
            failed += 1
            print("FAIL %s" % name)
            traceback.print_exc(file=sys.stdout)
    if failed:
        print("%d of %d end-to-end tests failed" % (failed, len(tests)))
        return 1
    return 0


def base_environment(home, term="xterm-256color", **more):
    """The environment a program starts with; a value of None leaves it out."""
    env = {
        "PATH": os.environ.get("PATH", "/usr/bin:/bin"),
        "HOME": home,
        "TERM": term,
        "LANG": "C.UTF-8",
    }
    env.update(more)
    return {k: v for k, v in env.items() if v is not None}


# The configuration file -----------------------------------------------------

def config_bytes(expert_mode=False, printer_lines=66, categories=None, extract_arc=False,
                 ibm_pf_layout=True, second_drive="A"):
    """DRAVENTO.CNF: limits of 3000 files, 300 disks, 600 subdirectories, an
    80-column printer, drive A: first, the exception COMMAND.COM; `categories`
    maps a letter to its predefined text."""
    def word(v):
        return struct.pack("<H", v)

    def flag(v):
        return b"Y" if v else b"N"

    def line(t):
        return t.encode("ascii") + b"\n"

    cats = [""] * 26
    for letter, text in (categories or {}).items():
        cats[ord(letter) - 65] = text
    data = line("DRVCONFIG") + word(3000) + word(300) + word(600) + flag(expert_mode)
    data += word(80) + word(printer_lines)
    data += b"".join(flag(v) for v in (1, 1, 0, 1, 1, 1, 1, 1, 1, 1, 1))
    data += line("A:\\") + line("A:\\*.*") + word(1) + line("COMMAND") + line("COM")
    data += b"".join(line(c) for c in cats)
    data += b"".join(flag(v) for v in (extract_arc, 1, 0, 0, ibm_pf_layout))
    data += b"".join(word(v) for v in (0, 1, 4, 7, 7, 0, 0, 0, 7))
    data += line(second_drive + ":\\") + line(second_drive + ":\\*.*")
    return data


def write_config(path, **settings):
    with open(path, "wb") as f:
        f.write(config_bytes(**settings))


# Disks ------------------------------------------------------------------------

def make_file(root, rel, content, stamp=None):
    """A file under `root`; `content` is its bytes or its size (in "x"s);
    `stamp` ("1987-01-05 08:00" or with ":SS") its local modification time."""
    path = os.path.join(root, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(b"x" * content if isinstance(content, int) else content)
    if stamp:
        form = "%Y-%m-%d %H:%M:%S" if stamp.count(":") == 2 else "%Y-%m-%d %H:%M"
        t = time.mktime(time.strptime(stamp, form))
        os.utime(path, (t, t))


def write_label(root, label):
    """The volume label of a directory disk."""
    with open(os.path.join(root, ".dravento-label"), "wb") as f:
        f.write(label.encode("ascii") + b"\n")


def make_disk(root, files, label=None):
    """A directory disk: `files` are (path, content, stamp or None)."""
    os.makedirs(root, exist_ok=True)
    for rel, content, stamp in files:
        make_file(root, rel, content, stamp)
    if label is not None:
        write_label(root, label)


# The pseudo-terminal ----------------------------------------------------------

def _make_controlling_terminal():
    # Runs in the child after setsid(): the pty becomes its terminal, so
    # that Ctrl-C typed there reaches it as SIGINT.
    fcntl.ioctl(0, termios.TIOCSCTTY, 0)


class Session:
    """One run of a program in an 80x25 pseudo-terminal."""

    def __init__(self, name="dravento", env=None, cwd=None, rows=25, cols=80,
                 timeout=DEFAULT_TIMEOUT):
        self.workdir = None
        if cwd is None:
            self.workdir = tempfile.TemporaryDirectory(prefix="dravento-e2e-")
            cwd = self.workdir.name
        self.cwd = cwd
        self.timeout = timeout
        master, slave = os.openpty()
        fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", rows, cols, 0, 0))
        self.master = master
        self.slave = slave
        self.modes_before = termios.tcgetattr(slave)
        self.process = subprocess.Popen(
            [program_path(name)],
            stdin=slave,
            stdout=slave,
            stderr=slave,
            cwd=cwd,
            env=base_environment(cwd, **(env or {})),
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

    def expect(self, text, timeout=None, what=None):
        """Waits until `text` has appeared after the mark; moves the mark
        behind it and returns what came before it. `what` names the wait in
        the failure message."""
        if isinstance(text, str):
            text = text.encode("utf-8")
        deadline = time.monotonic() + (self.timeout if timeout is None else timeout)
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
                raise Failure(
                    "timed out waiting for %r%s; the screen since the last match was:\n%r"
                    % (text, " (%s)" % what if what else "", self.output[self.mark:][-2000:]))

    def quiet(self, period=0.3, timeout=None):
        """Reads until nothing has come for `period` seconds; returns what
        came after the mark (the mark stays)."""
        deadline = time.monotonic() + (self.timeout if timeout is None else timeout)
        while time.monotonic() < deadline and self._read(period):
            pass
        return self.output[self.mark:]

    # Ending --------------------------------------------------------------

    def wait(self, timeout=None):
        """The exit status (negative: killed by that signal)."""
        deadline = time.monotonic() + (self.timeout if timeout is None else timeout)
        while self.process.poll() is None:
            if time.monotonic() > deadline:
                self.process.kill()
                raise Failure("the program did not end; screen:\n%r" % self.output[-2000:])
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


# DRAVENTO's own steps ---------------------------------------------------------

def reach_menu(s):
    """Answers the start-up questions; returns the screen before the first
    menu prompt. Questions of the configuration step (there is no
    configuration file) get ENTER, their default."""
    s.expect("\x1b[H\x1b[2J" + TITLE)
    s.expect("Do you want instructions (Y/N)? ")
    s.send("n")
    start = s.mark
    for _ in range(12):
        screen = s.quiet(period=0.4).decode("utf-8", "replace")
        if MENU_PROMPT in screen:
            return s.expect(MENU_PROMPT).decode("utf-8", "replace")
        check(s.process.poll() is None, "the program ended during start-up:\n%r" % screen)
        s.key("enter")
    raise Failure("no main menu after start-up; screen:\n%r" % s.output[start:][-2000:])


def quit_program(s, answer="y", name="DRAVENTO"):
    """Q at the menu, `answer` to the question; the program must end with 0."""
    s.send("q")
    s.expect("Return to DOS (Y/N)? ")
    s.send(answer)
    status = s.wait()
    check(status == 0, "%s ended with status %s" % (name, status))


# How long a TmuxSession waits for the screen to show what a test expects.
TMUX_WAIT_SECONDS = 10

# Key sequences of two terminals, for a TmuxSession.
XTERM_KEYS = {
    "F1": "\x1bOP", "F2": "\x1bOQ", "F3": "\x1bOR", "F4": "\x1bOS",
    "F5": "\x1b[15~", "F6": "\x1b[17~", "F7": "\x1b[18~", "F8": "\x1b[19~",
    "F9": "\x1b[20~", "F10": "\x1b[21~",
    "Home": "\x1b[H", "Left": "\x1b[D", "Right": "\x1b[C", "CtrlLeft": "\x1b[1;5D",
    "Ins": "\x1b[2~", "Del": "\x1b[3~",
}
LINUX_KEYS = {
    "F1": "\x1b[[A", "F2": "\x1b[[B", "F3": "\x1b[[C", "F4": "\x1b[[D",
    "F5": "\x1b[[E", "F6": "\x1b[17~", "F7": "\x1b[18~", "F8": "\x1b[19~",
    "F9": "\x1b[20~", "F10": "\x1b[21~",
    "Home": "\x1b[1~", "Left": "\x1b[D", "Right": "\x1b[C", "CtrlLeft": "\x1b[1;5D",
    "Ins": "\x1b[2~", "Del": "\x1b[3~",
}


class TmuxSession:
    """A program in a detached tmux session of 80x25: the terminal's own key
    sequences in (`keys` names them), the rows tmux shows out. The session's
    name must be unique (say, with the process id in it)."""

    def __init__(self, name, binary, workdir, env, keys):
        self.name = name
        self.keys = keys
        command = ["env", "-i"] + ["%s=%s" % kv for kv in env.items()] + [binary]
        subprocess.run(["tmux", "kill-session", "-t", name], stderr=subprocess.DEVNULL)
        subprocess.run(["tmux", "new-session", "-d", "-s", name, "-x", "80", "-y", "25",
                        "-c", workdir] + command, check=True)
        subprocess.run(["tmux", "set-option", "-t", name, "remain-on-exit", "on"],
                       stdout=subprocess.DEVNULL)

    def screen(self):
        out = subprocess.run(["tmux", "capture-pane", "-p", "-t", self.name],
                             capture_output=True, text=True)
        return out.stdout

    def rows(self):
        lines = self.screen().split("\n")
        return (lines + [""] * 25)[:25]

    def send(self, data):
        """Sends bytes as the terminal would."""
        hexes = ["%02x" % b for b in data.encode("latin-1")]
        subprocess.run(["tmux", "send-keys", "-t", self.name, "-H"] + hexes, check=True)
        time.sleep(0.15)

    def key(self, name):
        self.send(self.keys[name])

    def type(self, text):
        self.send(text)

    def wait_for(self, text, what=None):
        deadline = time.time() + TMUX_WAIT_SECONDS
        while time.time() < deadline:
            if text in self.screen():
                return
            time.sleep(0.1)
        raise Failure("waited for %r (%s); screen:\n%s" % (text, what or "", self.screen()))

    def expect_row(self, row, text, what):
        """Row counted from 1 must contain `text`."""
        deadline = time.time() + TMUX_WAIT_SECONDS
        while time.time() < deadline:
            if text in self.rows()[row - 1]:
                return
            time.sleep(0.1)
        raise Failure("row %d should show %r (%s); screen:\n%s" % (row, text, what, self.screen()))

    def dead(self):
        out = subprocess.run(["tmux", "display-message", "-p", "-t", self.name, "#{pane_dead}"],
                             capture_output=True, text=True)
        return out.stdout.strip() == "1"

    def close(self):
        subprocess.run(["tmux", "kill-session", "-t", self.name], stderr=subprocess.DEVNULL)
