"""Command line of the kit (run it with /usr/bin/python3, which has python3-xlib and pyatspi):

  tests/kit check [--wm NAME] --program ZEMLO FILE [ARG...]
        runs the check in FILE (a Python file with a function check(c)) in a fresh session
  tests/kit run [--wm NAME] [--no-accessibility] -- COMMAND [ARG...]
        runs a command in a fresh session and exits with its status
  tests/kit wms
        lists the window managers a session can run (NAME above; "none" for no manager)
"""

import argparse
import os
import sys

# The kit runs from the source tree; it leaves no compiled files there.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))

from kit.session import Session, WINDOW_MANAGERS, DEFAULT_WM  # noqa: E402
from kit import check as kit_check  # noqa: E402


def main(argv):
    ap = argparse.ArgumentParser(prog="tests/kit", description=__doc__,
                                 formatter_class=argparse.RawDescriptionHelpFormatter)
    sub = ap.add_subparsers(dest="command", required=True)
    c = sub.add_parser("check")
    c.add_argument("--wm", default=DEFAULT_WM, choices=sorted(WINDOW_MANAGERS))
    c.add_argument("--program")
    c.add_argument("file")
    c.add_argument("args", nargs=argparse.REMAINDER)
    r = sub.add_parser("run")
    r.add_argument("--wm", default=DEFAULT_WM, choices=sorted(WINDOW_MANAGERS))
    r.add_argument("--no-accessibility", action="store_true")
    r.add_argument("cmd", nargs=argparse.REMAINDER)
    sub.add_parser("wms")
    a = ap.parse_args(argv)

    if a.command == "wms":
        print("\n".join(sorted(WINDOW_MANAGERS)))
        return 0
    if a.command == "check":
        return kit_check.run(a.file, a.program, a.wm, a.args)
    cmd = a.cmd[1:] if a.cmd[:1] == ["--"] else a.cmd
    if not cmd:
        ap.error("run needs a command")
    with Session(wm=a.wm, accessibility=not a.no_accessibility) as s:
        return s.run(cmd)


sys.exit(main(sys.argv[1:]))
