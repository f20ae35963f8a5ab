"""On a screen smaller than the windows (640 x 480), both are placed with the top-left corner of
their frame on the work area, so that the main window's menu bar and the Messages window's
title bar, tabs and menu stay within reach; a panel along the top takes part of the screen."""

from Xlib import Xatom

from kit import app
from kit.wait import wait_until

SESSION = {"screen": "640x480x24"}
PANEL = 24


def check(c):
    x = c.x
    x.dock(PANEL)
    area = wait_until(lambda: (lambda a: tuple(a[:4]) if a and a[1] >= PANEL else None)(
        x.prop(x.root, "_NET_WORKAREA", Xatom.CARDINAL)), 10, "the window manager leaves the panel's space out")
    ax, ay, aw, ah = area
    p = c.start()
    main = x.find(app.MAIN_TITLE)

    def corner_on_work_area(window, what):
        fx, fy, fw, fh = x.settle_geometry(window)
        c.expect(ax <= fx < ax + aw and ay <= fy < ay + ah,
                 "the top-left corner of the %s's frame %r lies on the work area %r" % (what, (fx, fy), area))
    corner_on_work_area(main, "main window")
    messages = app.open_messages(x, main)
    corner_on_work_area(messages, "Messages window")
    app.close(x, messages)
    app.end(c, p, main)
