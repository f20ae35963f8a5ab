"""A check of the real program: failures are collected, and when any is recorded the program's
error output and the session's own logs are printed with them."""

import importlib.util
import os
import subprocess
import sys
import traceback

from .session import Session, DEFAULT_WM
from .wait import wait_until, Timeout


class Fatal(AssertionError):
    """A failure after which the check cannot go on."""


class Check:
    """What a check's `check(c)` function is given.

    c.session, c.x    the session and its X connection
    c.program         the program's path; c.start() starts it in the session
    c.args            the check's own arguments from the command line
    c.expect(...)     records a failure and goes on; c.require(...) stops the check
    """

    def __init__(self, session, program, args):
        self.session = session
        self.x = session.x
        self.program = program
        self.args = args
        self.failures = []
        self.started = []
        self.screen = None

    def start(self, env=None, wrapper=(), argv=None, **kw):
        p = self.session.start(argv or [self.program], env=env, wrapper=wrapper, **kw)
        self.started.append(p)
        return p

    def fail(self, what):
        self.failures.append(what)
        print("FAIL: " + what, file=sys.stderr, flush=True)

    def expect(self, ok, what):
        if not ok:
            self.fail(what)
        return bool(ok)

    def expect_eq(self, what, expected, actual):
        return self.expect(expected == actual, "%s: expected %r, got %r" % (what, expected, actual))

    def expect_soon(self, what, expected, sample, timeout=5.0):
        """Samples until the value equals `expected`; records a failure with the last value seen
        when it does not within `timeout` seconds. For values the program sets a moment after
        the input that changes them."""
        seen = [None]

        def equal():
            seen[0] = sample()
            return seen[0] == expected
        try:
            wait_until(equal, timeout, what)
        except Timeout:
            return self.expect_eq(what, expected, seen[0])
        return True

    def require(self, ok, what):
        if not ok:
            raise Fatal(what)

    def expect_exit(self, p, status=0, timeout=20.0):
        """Waits for the program to end and checks its exit status."""
        def keep_stacks():
            # Where it waits, read before it is killed.
            self.stacks = dict(getattr(self, "stacks", {}), **{p.name: stacks(p.pid)})

        try:
            rc = p.wait_exit(timeout, on_timeout=keep_stacks)
        except AssertionError as e:
            self.fail("%s: %s" % (p.name, e))
            return False
        return self.expect_eq("exit status of %s" % p.name, status, rc)

    def describe_screen(self):
        try:
            return self.x.describe()
        except Exception as e:
            return "(it could not be read: %s)" % e

    def report(self):
        """Prints what a reader needs to see why the check failed."""
        if getattr(self, "recent", None):
            print("--- the last events sent ---\n" + "\n".join(self.recent), file=sys.stderr)
        print("--- the screen when the check failed ---\n" + (self.screen or self.describe_screen()),
              file=sys.stderr)
        for p in self.started:
            err = p.stderr()
            print("--- error output of %s (%s) ---" % (p.name, " ".join(p.argv)), file=sys.stderr)
            print(err if err.strip() else "(none)", file=sys.stderr)
        for name, text in getattr(self, "stacks", {}).items():
            print("--- where %s was when the check failed ---\n%s" % (name, text), file=sys.stderr)
        for name, text in self.session.logs().items():
            if text.strip():
                print("--- output of the session's %s ---" % name, file=sys.stderr)
                print(text, file=sys.stderr)


def stacks(pid):
    """The stack of every thread of a running process, for a program that hangs."""
    try:
        out = subprocess.run(["gdb", "-p", str(pid), "-batch", "-nx", "-ex", "thread apply all bt 25"],
                             stdin=subprocess.DEVNULL, capture_output=True, text=True, timeout=60).stdout
    except (OSError, subprocess.TimeoutExpired) as e:
        return "(gdb could not read it: %s)" % e
    return "\n".join(line for line in out.splitlines() if line.startswith(("#", "Thread")))


def load(path):
    found = importlib.util.spec_from_file_location("zemlo_check_" + os.path.basename(path).split(".")[0], path)
    module = importlib.util.module_from_spec(found)
    found.loader.exec_module(module)
    return module


def run(path, program, wm=DEFAULT_WM, args=(), session_options=None):
    """Runs the check in the file at `path` in a fresh session; returns the exit status
    (0 when every expectation held)."""
    module = load(path)
    options = dict(getattr(module, "SESSION", {}))
    options.update(session_options or {})
    with Session(wm=wm, **options) as s:
        c = Check(s, os.path.abspath(program) if program else None, list(args))
        try:
            module.check(c)
        except Fatal as e:
            c.fail(str(e))
        except AssertionError as e:
            c.fail("%s\n%s" % (e, "".join(traceback.format_tb(e.__traceback__)[-3:])))
        except Exception:
            c.fail("the check itself broke:\n" + traceback.format_exc())
        finally:
            if c.failures:
                c.screen = c.describe_screen()
                c.stacks = dict(getattr(c, "stacks", {}), **{p.name: stacks(p.pid) for p in s.programs if p.alive()})
            for p in list(s.programs):
                if p.alive():
                    c.fail("%s was still running at the end and was killed" % p.name)
                p.kill()
        if c.failures:
            c.report()
            print("%d expectation(s) failed under %s" % (len(c.failures), wm), file=sys.stderr)
            return 1
    print("%s: all expectations held under %s" % (os.path.basename(path), wm))
    return 0
