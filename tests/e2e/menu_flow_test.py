"""End-to-end: DRAVENTO in a pseudo-terminal, from start-up to quitting.

Runs the real program, answers the start-up questions, toggles expert mode,
quits with 1 and with Q, and checks the exit status and that the terminal
is left in the modes it was found in.
"""

import os
import signal
import subprocess
import sys
import tempfile
import traceback

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from pty_harness import HarnessError, Session, program_path  # noqa: E402

TITLE = "DRAVENTO disk indexing program version 3.1 - Jan. 6, 1987"
MENU_PROMPT = "Enter option A,B,C,D,E,F,G,I,L,N,O,P,Q,R,S,V,W,X: "


def check(condition, message):
    if not condition:
        raise HarnessError(message)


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
    raise HarnessError("no main menu after start-up; screen:\n%r" % s.output[start:][-2000:])


def test_expert_mode_and_quick_quit():
    with Session() as s:
        before = reach_menu(s)
        check("Options: A - " in before, "the menu was not shown:\n%r" % before)
        # Ctrl-C at the menu only sets the break flag: no output, no end.
        s.key("ctrl-c")
        check(s.quiet(period=0.3) == b"", "Ctrl-C at the menu printed something")
        check(s.process.poll() is None, "Ctrl-C at the menu ended the program")
        s.send("x")
        s.expect("X\r\n")
        before = s.expect(MENU_PROMPT).decode("utf-8", "replace")
        check("Options:" not in before, "expert mode still shows the menu:\n%r" % before)
        s.send("1")
        s.expect("^Q\r\n")
        status = s.wait()
        check(status == 0, "quick quit ended with status %r" % status)
        check(s.modes_restored(), "the terminal modes were not restored after quick quit")


def test_quit_with_q_and_enter():
    with Session() as s:
        reach_menu(s)
        s.send("q")
        s.expect("Q\r\n")
        s.expect("Return to DOS (Y/N)? ")
        s.key("enter")
        status = s.wait()
        check(status == 0, "Q and ENTER ended with status %r" % status)
        check(s.modes_restored(), "the terminal modes were not restored after Q")


def test_sigterm_restores_the_terminal():
    with Session() as s:
        reach_menu(s)
        check(not s.modes_restored(), "the program did not put the terminal in raw mode")
        s.signal(signal.SIGTERM)
        status = s.wait()
        check(status == -signal.SIGTERM, "SIGTERM gave status %r" % status)
        check(s.modes_restored(), "the terminal modes were not restored after SIGTERM")


def run_piped(keys):
    """Runs the program with its keys from a pipe; returns (status, screen)."""
    with tempfile.TemporaryDirectory(prefix="dravento-e2e-") as cwd:
        env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "HOME": cwd, "LANG": "C.UTF-8"}
        done = subprocess.run([program_path("dravento")], input=keys, stdout=subprocess.PIPE,
                              stderr=subprocess.STDOUT, cwd=cwd, env=env, timeout=10)
        return done.returncode, done.stdout.decode("utf-8", "replace")


def test_keys_from_a_pipe():
    # Lines end with a line feed in a file; it counts as ENTER there.
    status, screen = run_piped(b"n\n\n\n\n\n1")
    check(MENU_PROMPT in screen, "no menu with keys from a pipe:\n%r" % screen[-2000:])
    check(screen.endswith("^Q\n"), "quick quit not reached from a pipe:\n%r" % screen[-500:])
    check(status == 0, "keys from a pipe: status %r" % status)
    # The end of the input ends the program cleanly.
    status, screen = run_piped(b"n")
    check(status == 0, "end of input: status %r" % status)


def main():
    tests = [test_expert_mode_and_quick_quit, test_quit_with_q_and_enter,
             test_sigterm_restores_the_terminal, test_keys_from_a_pipe]
    failed = 0
    for test in tests:
        try:
            test()
            print("PASS %s" % test.__name__)
        except Exception:  # noqa: BLE001 - report every failure and go on
            failed += 1
            print("FAIL %s" % test.__name__)
            traceback.print_exc()
    if failed:
        print("%d of %d end-to-end tests failed" % (failed, len(tests)))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
