"""The X server ends under the running program: the program ends at once with exit status 1 and
one line on its error output that says the display is gone, with the Messages window open or
not, and nothing runs against the half torn down toolkit (no crash, no sanitizer report). The
argument "messages" opens the Messages window first; "wayland" runs the program on a Weston of
the session's own and ends that instead."""

import os

from kit import app, wait_until

LINE = "zemlo: the connection to the display was lost"


def check(c):
    if "wayland" in c.args:
        return on_wayland(c)
    x = c.x
    p = c.start()
    main = x.find(app.MAIN_TITLE)
    x.activate_and_wait(main)
    if "messages" in c.args:
        app.open_messages(x, main)
    c.session.end_display()
    c.expect_exit(p, 1, timeout=20)
    lines = [line for line in p.stderr().splitlines() if line.strip()]
    c.expect_eq("error output", [LINE], lines)


def on_wayland(c):
    socket = "wayland-zemlo"
    weston = c.start(argv=["weston", "--backend=headless-backend.so", "--use-pixman", "--socket=" + socket,
                           "--idle-time=0"], accessible=False, name="weston")
    runtime = c.session.env["XDG_RUNTIME_DIR"]
    wait_until(lambda: os.path.exists(os.path.join(runtime, socket)), 20, "Weston opens its socket")
    p = c.start(env={"WAYLAND_DISPLAY": socket, "QT_QPA_PLATFORM": "wayland", "WAYLAND_DEBUG": "client"})
    # Up once it has drawn its main window.
    wait_until(lambda: "wl_surface@" in p.stderr() and ".commit()" in p.stderr(), 20, "the main window is drawn")
    weston.kill()
    c.expect_exit(p, 1, timeout=20)
    # The protocol log comes from more than one thread, so its lines and the program's may be cut
    # into each other: the program's line is looked for in the text, not line by line.
    err = p.stderr()
    c.expect_eq("times the error output says the display is gone", 1, err.count(LINE))
    for other in ("Wayland connection", "AddressSanitizer", "runtime error"):
        c.expect(other not in err, "the error output says %r as well" % other)
