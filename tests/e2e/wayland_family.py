"""The same window family on a Wayland compositor, Weston, read from the program's own protocol
log (WAYLAND_DEBUG=client): the fixed main window asks for its size as both its least and its
largest, which compositors take for a fixed window; a maximised and a full-screen state, asked
for on the main window as Qt's title bar button does, through a probe plugin, are answered at the
size the compositor configures, undone, and the window comes back to its size and is fixed again,
without a protocol error. The Messages window, opened through the Messages
entry as a screen reader chooses it, is created as a child of the main window
(xdg_toplevel.set_parent). Weston runs headless inside the session, which needs no X window
manager (--wm none). Usage: wayland_family.py PROBE_PLUGIN_DIR"""

import os
import re
import sys
import tempfile

from kit import app
from kit.a11y import A11y
from kit.wait import Timeout, wait_until

TOPLEVEL = re.compile(r"-> xdg_toplevel@(\d+)\.(set_title|set_parent|set_min_size|set_max_size)\(([^)]*)\)")
# The surface's side of the configure sequence: configures received, geometries set, acks sent.
SURFACE = re.compile(r"(-> )?xdg_(surface|toplevel)@\d+\.(configure|set_window_geometry|ack_configure|"
                     r"set_maximized|unset_maximized|set_fullscreen|unset_fullscreen)\(([^)]*)\)")


def requests(p):
    """xdg_toplevel requests in order: (toplevel, request, arguments)."""
    return TOPLEVEL.findall(p.stderr())


def broken(p):
    """A protocol error ends the program or leaves it without its connection."""
    return not p.alive() or "Wayland connection broke" in p.stderr()


def sequence(text):
    """The configure sequence: (request or event, arguments), requests marked with "->"."""
    return [(("-> " if out else "") + "xdg_" + kind + "." + name, args) for out, kind, name, args in SURFACE.findall(text)]


def check(c):
    plugins = sys.argv[-1]
    socket = "wayland-zemlo"
    weston = c.start(argv=["weston", "--backend=headless-backend.so", "--use-pixman", "--socket=" + socket,
                           "--idle-time=0"], accessible=False, name="weston")
    runtime = c.session.env["XDG_RUNTIME_DIR"]
    wait_until(lambda: os.path.exists(os.path.join(runtime, socket)), 20, "Weston opens its socket")
    fd, trigger = tempfile.mkstemp(prefix="state.")
    os.close(fd)
    try:
        run(c, weston, socket, plugins, trigger)
    finally:
        os.unlink(trigger)


def run(c, weston, socket, plugins, trigger):
    p = c.start(env={"WAYLAND_DISPLAY": socket, "QT_QPA_PLATFORM": "wayland", "WAYLAND_DEBUG": "client",
                     "QT_PLUGIN_PATH": plugins, "QT_QPA_GENERIC_PLUGINS": "zemlostate:" + trigger})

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
    c.expect_eq("width of the fixed main window", app.MAIN_WIDTH, s["set_min_size"][0])
    c.expect_eq("largest size of the fixed main window", s["set_min_size"], s["set_max_size"])
    fixed_sizes = s

    def geometries(text):
        return [args for name, args in sequence(text) if name == "-> xdg_surface.set_window_geometry"]
    wait_until(lambda: geometries(p.stderr()), 20, "the main window sets its geometry")
    fixed = geometries(p.stderr())[-1]

    for state in ("maximized", "fullscreen"):
        start = len(p.stderr())
        with open(trigger, "w") as f:
            f.write(state)

        def back():
            seq = sequence(p.stderr()[start:])
            undone = [i for i, (name, _) in enumerate(seq) if name == "-> xdg_toplevel.unset_" + state]
            if not undone:
                return None
            # The configure that follows the undo, answered at the fixed size and acked.
            after = seq[undone[0]:]
            acks = [i for i, (name, _) in enumerate(after) if name == "-> xdg_surface.ack_configure"]
            return (seq, after) if acks else None
        got = wait_until(lambda: ("broken", None) if broken(p) else back(), 20,
                         "the %s state is answered and undone" % state)
        c.expect(not broken(p), "the program keeps its connection through the %s state" % state)
        if broken(p):
            break
        seq, after = got
        before = seq[:len(seq) - len(after)]
        configured = [args.rsplit(", ", 1)[0] for name, args in before
                      if name == "xdg_toplevel.configure" and not args.startswith("0, 0,")]
        large = [args for name, args in before if name == "-> xdg_surface.set_window_geometry"]
        c.expect(bool(configured), "the compositor configures the %s size" % state)
        c.expect_eq("geometry answering the %s configure" % state, "0, 0, " + configured[-1] if configured else "",
                    large[-1] if large else None)
        acked = [i for i, (name, _) in enumerate(after) if name == "-> xdg_surface.ack_configure"][0]
        restored = [args for name, args in after[:acked] if name == "-> xdg_surface.set_window_geometry"]
        c.expect_eq("geometry after the %s state" % state, fixed, restored[-1] if restored else None)

    if not broken(p):
        try:
            wait_until(lambda: sizes(main) == fixed_sizes, 10, "the main window is fixed again")
        except Timeout as e:
            c.fail("%s (sizes %r)" % (e, sizes(main)))
    a = A11y(c.session)
    frame = a.frame(app.APP_NAME, app.MAIN_TITLE, timeout=20)
    entry = a.one(frame, "menu item", "Messages")
    entry.queryAction().doAction(0)
    messages = wait_until(lambda: titled(app.MESSAGES_TITLE), 20, "the Messages window gets its title")
    parents = [args for t, request, args in requests(p) if t == messages and request == "set_parent"]
    c.expect_eq("parent of the Messages window", ["xdg_toplevel@%s" % main], parents)
    c.expect(not broken(p), "the program still runs with both windows up")
    with open(trigger, "w") as f:
        f.write("close")
    c.expect_exit(p, 0, 20)
    weston.kill()
