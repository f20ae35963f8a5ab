"""On a desktop set to 192 dpi (Xft.dpi, as desktop settings write it) both windows come up at
twice their 96-dpi size, the main window still fixed, and the program ends normally."""

from kit import app


def check(c):
    x = c.x
    x.set_resources("Xft.dpi:\t192\n")
    p = c.start()
    main = x.find(app.MAIN_TITLE)
    x.activate_and_wait(main)
    x.settle_geometry(main)
    _, _, w, h = x.geometry(main)
    c.expect_eq("main window width at 192 dpi", 2 * app.MAIN_WIDTH, w)
    c.expect(2 * app.MAIN_BELOW_MENU < h < 2 * (app.MAIN_BELOW_MENU + 42),
             "main window height %d is not twice %d plus a menu bar" % (h, app.MAIN_BELOW_MENU))
    hints = x.normal_hints(main)
    c.expect_eq("maximum size at 192 dpi", (w, h), (hints.max_width, hints.max_height))

    messages = app.open_messages(x, main)
    x.settle_geometry(messages)
    l, r, t, b = x.frame_extents(messages)
    _, _, w, h = x.geometry(messages)
    # The outer size scales; the window manager's frame does not, and the client area is fitted
    # to it in 96-dpi units, so rounding may leave it a pixel or two short.
    ow, oh = app.MESSAGES_OUTER
    c.expect(abs(2 * ow - l - r - w) <= 2 and abs(2 * oh - t - b - h) <= 2,
             "Messages client area %dx%d is not twice %dx%d less the frame" % (w, h, ow, oh))
    app.close(x, messages)
    app.end(c, p, main)
