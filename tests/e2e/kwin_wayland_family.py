"""The fixed main window under KWin on Wayland (Plasma's session), nested in the session's X
server, read from the program's protocol log (WAYLAND_DEBUG=client) and asked of KWin through its
scripting interface, as another program asks: KWin takes the window for neither resizable nor
maximisable, a full-screen state it gives is undone and the window keeps its size, and so it does
after KWin is told to give it another geometry. Runs without an X window manager (--wm none)."""

import os
import re
import shutil
import subprocess

from kit import app
from kit.wait import Timeout, wait_until

GEOMETRY = re.compile(r"-> xdg_surface@\d+\.set_window_geometry\(0, 0, (\d+), (\d+)\)")
CONFIGURE = re.compile(r"xdg_toplevel@\d+\.configure\((\d+), (\d+), array\[(\d+)\]\)")


def check(c):
    runtime = c.session.env["XDG_RUNTIME_DIR"]
    # Debian's kwin_wayland carries a file capability, which a sandbox may refuse to grant; a copy
    # carries none and needs none.
    kwin = os.path.join(c.session.dir, "kwin_wayland")
    shutil.copy(shutil.which("kwin_wayland"), kwin)
    socket = "wayland-zemlo"
    k = c.start(argv=[kwin, "--x11-display", c.session.display, "--socket", socket, "--no-lockscreen",
                      "--no-global-shortcuts"], env={"KWIN_COMPOSE": "Q"}, accessible=False, name="kwin_wayland")
    wait_until(lambda: os.path.exists(os.path.join(runtime, socket)), 30, "KWin opens its socket")
    p = c.start(env={"WAYLAND_DISPLAY": socket, "QT_QPA_PLATFORM": "wayland", "WAYLAND_DEBUG": "client"})
    wait_until(lambda: GEOMETRY.search(p.stderr()), 20, "the main window sets its geometry")
    sizes = re.findall(r"-> xdg_toplevel@\d+\.set_(min|max)_size\((\d+), (\d+)\)", p.stderr())
    c.expect_eq("least and largest size the main window states first",
                [("min", "792", "376"), ("max", "792", "376")], sizes[:2])

    script = os.path.join(c.session.dir, "ask.js")
    asked = [0]

    def ask(statement, timeout=30):
        """Runs `statement` on the main window in KWin; KWin's log then says what it made of it."""
        asked[0] += 1
        with open(script, "w") as f:
            f.write('var l = workspace.clientList();\nfor (var i = 0; i < l.length; ++i) {\n var c = l[i];\n'
                    ' if (c.caption == "%s") {\n  print("asked %d resizeable " + c.resizeable + " maximizable " +'
                    ' c.maximizable);\n  %s\n }\n}\n' % (app.MAIN_TITLE, asked[0], statement))
        for method, arg in (("loadScript", ["string:" + script]), ("start", []), ("unloadScript", ["string:" + script])):
            subprocess.run(["dbus-send", "--session", "--print-reply", "--dest=org.kde.KWin", "/Scripting",
                            "org.kde.kwin.Scripting." + method] + arg, env=c.session.env, capture_output=True,
                           timeout=10)
        return wait_until(lambda: re.search(r"asked %d resizeable (\w+) maximizable (\w+)" % asked[0], k.stderr()),
                          timeout, "KWin runs the script")

    def holds():
        try:
            return ask("", 2)
        except Timeout:
            return None

    # KWin answers scripts, and counts the window among its clients, only a while after its socket
    # opens and the window first sets its geometry; until then a script finds nothing to run on.
    wait_until(holds, 60, "KWin runs a script on the main window")

    def geometry():
        found = GEOMETRY.findall(p.stderr())
        return (int(found[-1][0]), int(found[-1][1])) if found else None

    for what, statement in (("a maximised state", "c.setMaximize(true, true);"),
                            ("a full-screen state", "c.fullScreen = true;"),
                            ("a geometry of 1000 x 800", "c.frameGeometry = {x: 10, y: 10, width: 1000, height: 800};")):
        start = len(p.stderr())
        said = ask(statement)
        c.expect_eq("what KWin says of the main window before %s" % what, ("false", "false"), said.groups())

        def back():
            text = p.stderr()[start:]
            configures = list(CONFIGURE.finditer(text))
            if not configures:
                return geometry() == (792, 376)
            # Last configured in the normal state (no state but the active one, array[4]) and
            # answered at the fixed size, whatever size KWin configured.
            last = configures[-1]
            after = text[last.end():]
            answers = GEOMETRY.findall(after)
            if last.group(3) != "4":
                return False
            if answers:
                return answers[-1] == ("792", "376")
            # Configures that come together are answered as one, by the last: a window already at
            # its size acknowledges it and states no geometry again.
            return "ack_configure(" in after and geometry() == (792, 376)
        try:
            wait_until(back, 10, "the main window is back at its size in its normal state after %s" % what)
        except Timeout as e:
            c.fail("%s (configures %r, geometry %r)" % (e, CONFIGURE.findall(p.stderr()[start:]), geometry()))
        c.expect(p.alive() and "Protocol error" not in p.stderr(), "the program keeps its connection after %s" % what)
    p.kill()
    k.kill()
