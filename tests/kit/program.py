"""The program under test, started in a session with its error output kept."""

import os
import signal
import subprocess
import tempfile

from .session import end_with_check
from .wait import wait_until, Timeout


class Program:
    """A running program. Its stderr goes to a file, shown by the check when it fails."""

    def __init__(self, session, argv, env, name, cwd=None):
        self.session = session
        self.argv = argv
        self.name = name
        self._err = tempfile.TemporaryFile(prefix="zemlo-stderr.")
        self.proc = subprocess.Popen(argv, env=env, stdin=subprocess.DEVNULL, stdout=self._err,
                                     stderr=self._err, start_new_session=True, cwd=cwd,
                                     preexec_fn=end_with_check)
        self.pid = self.proc.pid
        self.returncode = None

    def alive(self):
        return self.proc.poll() is None

    def wait_exit(self, timeout=20.0, on_timeout=None):
        """Waits for the program to end and returns its exit status; raises Timeout (after
        calling `on_timeout`, while the program still runs, and killing it) when it does not
        end."""
        try:
            wait_until(lambda: not self.alive(), timeout, "%s ends" % self.name)
        except Timeout:
            if on_timeout:
                on_timeout()
            self.kill()
            raise
        self.returncode = self.proc.returncode
        return self.returncode

    def kill(self):
        if self.alive():
            try:
                os.killpg(self.pid, signal.SIGKILL)
            except ProcessLookupError:
                pass
            self.proc.wait()
        if self in self.session.programs:
            self.session.programs.remove(self)

    def stderr(self):
        self._err.flush()
        self._err.seek(0)
        return self._err.read().decode("utf-8", "replace")
