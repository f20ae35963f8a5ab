"""The kit for checks of the real program under a private X server.

From a script anywhere (with /usr/bin/python3, which has Debian's python3-xlib and pyatspi):

    import sys
    sys.path.insert(0, "path/to/the/repository/tests")
    from kit import Session, wait_until

    with Session(wm="openbox") as s:          # Xvfb, window manager, session and AT-SPI buses
        p = s.start(["build/zemlo"])          # stderr kept: p.stderr()
        main = s.x.find("Zemlo by Kestrin")   # X layer: windows, frames, geometry, XTEST input
        s.x.activate_and_wait(main)
        s.x.key("alt+F4")
        p.wait_exit()

Modules: session (Session, WINDOW_MANAGERS), program (Program), xwin (the X layer), a11y
(AT-SPI), wait (wait_until, settled), check (the runner behind `tests/kit check`), app (what
the checks know of the program), walk (the typical use), monkey (random X input).
"""

from .session import Session, WINDOW_MANAGERS, WindowManager  # noqa: F401
from .wait import wait_until, settled, Timeout  # noqa: F401
