"""End-to-end: DRAVENTO in a pseudo-terminal, from start-up to quitting.

Runs the real program, answers the start-up questions, toggles expert mode,
quits with 1 and with Q, and checks the exit status and that the terminal
is left in the modes it was found in.

Skips (exit 0) when dravento is not built or there are no pseudo-terminals.
"""

import os
import signal
import subprocess
import sys
import tempfile

sys.dont_write_bytecode = True  # no __pycache__ in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from e2e_support import (MENU_PROMPT, Session, base_environment, check, program_path,  # noqa: E402
                         reach_menu, run_tests)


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
        env = base_environment(cwd, term=None)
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
    return run_tests([test_expert_mode_and_quick_quit, test_quit_with_q_and_enter,
                      test_sigterm_restores_the_terminal, test_keys_from_a_pipe])


if __name__ == "__main__":
    sys.exit(main())
