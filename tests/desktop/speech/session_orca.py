"""Runs Orca's own command, except that only an Orca on this session's display counts as another
screen reader already running. Orca's own test takes any process of the user named "orca" for
one (every Orca names itself so), so the Orcas of two sessions at once would stop each other."""

import importlib.machinery
import importlib.util
import os
import shutil
import sys

sys.dont_write_bytecode = True


def on_this_display(pid):
    try:
        with open("/proc/%d/environ" % pid, "rb") as f:
            env = f.read().split(b"\0")
    except OSError:
        return False
    return ("DISPLAY=" + os.environ["DISPLAY"]).encode() in env


loader = importlib.machinery.SourceFileLoader("orca_command", shutil.which("orca"))
command = importlib.util.module_from_spec(importlib.util.spec_from_loader(loader.name, loader))
loader.exec_module(command)
any_orca = command.otherOrcas
command.otherOrcas = lambda: [pid for pid in any_orca() if on_this_display(pid)]
sys.exit(command.main())
