"""The real main window under a window manager: its title and class, the frame centred on the
screen, the client area below the menu bar, a fixed size that no maximise or resize request
changes, minimise and restore, and exit status 0 when it is closed, both after use and at once
after start."""

from kit import app


def check(c):
    x = c.x
    p = c.start()
    main = x.find(app.MAIN_TITLE)
    x.activate_and_wait(main)
    x.settle_geometry(main)

    c.expect_eq("window title", app.MAIN_TITLE, x.title(main))
    c.expect_eq("window class", ("zemlo", app.APP_NAME), x.wm_class(main))

    gx, gy, w, h = x.geometry(main)
    c.expect_eq("client width", app.MAIN_WIDTH, w)
    c.expect(app.MAIN_BELOW_MENU < h < app.MAIN_BELOW_MENU + 42,
             "client height %d is not %d plus a menu bar" % (h, app.MAIN_BELOW_MENU))
    fx, fy, fw, fh = x.frame_geometry(main)
    sw, sh = x.screen_size()
    c.expect(abs((sw - fw) // 2 - fx) <= 1 and abs((sh - fh) // 2 - fy) <= 1,
             "frame %dx%d at %d,%d is not centred on %dx%d" % (fw, fh, fx, fy, sw, sh))

    hints = x.normal_hints(main)
    c.expect_eq("minimum size", (w, h), (hints.min_width, hints.min_height))
    c.expect_eq("maximum size", (w, h), (hints.max_width, hints.max_height))
    offered = {a for a in x.allowed_actions(main)
               if a.startswith(("_NET_WM_ACTION_MAXIMIZE", "_NET_WM_ACTION_RESIZE"))}
    c.expect_eq("maximise or resize offered by the window manager", set(), offered)

    x.change_state(main, True, "_NET_WM_STATE_MAXIMIZED_VERT", "_NET_WM_STATE_MAXIMIZED_HORZ")
    x.request_size(main, 1000, 700)
    x.wm_sync(main)
    c.expect_eq("size after maximise and resize requests", (w, h), x.geometry(main)[2:])

    x.minimise(main)
    x.wait_gone(main, what="the minimised window is hidden")
    c.expect_eq("window state when minimised", 3, x.wm_state(main))
    x.activate_and_wait(main)
    x.still(main)
    c.expect_eq("place and size after minimise and restore", (gx, gy, w, h), x.geometry(main))

    app.end(c, p, main)

    # Closing at once after start ends the program normally too.
    p = c.start()
    app.end(c, p, x.find(app.MAIN_TITLE))
