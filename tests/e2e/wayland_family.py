"""The same window family on a Wayland compositor, Weston, read from the program's own protocol
log (WAYLAND_DEBUG=client): the fixed main window asks for equal minimum and maximum sizes, and
the Messages window, opened through the Messages entry as a screen reader chooses it, is
created as a child of the main window (xdg_toplevel.set_parent). Weston runs headless inside
the session, which needs no X window manager (--wm none)."""

import os
import re

from kit import app
from kit.a11y import A11y
from kit.wait import wait_until

TOPLEVEL = re.compile(r"-> xdg_toplevel@(\d+)\.(set_title|set_parent|set_min_size|set_max_size)\(([^)]*)\)")


def requests(p):
    """xdg_toplevel requests in order: (toplevel, request, arguments)."""
    return TOPLEVEL.findall(p.stderr())


def check(c):
    socket = "wayland-zemlo"
    weston = c.start(argv=["weston", "--backend=headless-backend.so", "--use-pixman", "--socket=" + socket,
                           "--idle-time=0"], accessible=False, name="weston")
    runtime = c.session.env["XDG_RUNTIME_DIR"]
    wait_until(lambda: os.path.exists(os.path.join(runtime, socket)), 20, "Weston opens its socket")
    p = c.start(env={"WAYLAND_DISPLAY": socket, "QT_QPA_PLATFORM": "wayland", "WAYLAND_DEBUG": "client"})

    def titled(title):
        for toplevel, request, args in requests(p):
            if request == "set_title" and args == '"%s"' % title:
                return toplevel
        return None
    main = wait_until(lambda: titled(app.MAIN_TITLE), 20, "the main window gets its title")

    def sizes(toplevel):
        got = {}
        for t, request, args in requests(p):
            if t == toplevel and request in ("set_min_size", "set_max_size"):
                got[request] = tuple(int(v) for v in args.split(", "))
        return got
    s = wait_until(lambda: sizes(main) if len(sizes(main)) == 2 else None, 10, "the main window states its sizes")
    c.expect_eq("maximum size of the fixed main window", s["set_min_size"], s["set_max_size"])
    c.expect_eq("width of the fixed main window", app.MAIN_WIDTH, s["set_min_size"][0])

    a = A11y(c.session)
    frame = a.frame(app.APP_NAME, app.MAIN_TITLE, timeout=20)
    entry = a.one(frame, "menu item", "Messages")
    entry.queryAction().doAction(0)
    messages = wait_until(lambda: titled(app.MESSAGES_TITLE), 20, "the Messages window gets its title")
    parents = [args for t, request, args in requests(p) if t == messages and request == "set_parent"]
    c.expect_eq("parent of the Messages window", ["xdg_toplevel@%s" % main], parents)
    # A protocol error would have ended the program.
    c.expect(p.alive(), "the program still runs with both windows up")
    p.kill()
    weston.kill()
