"""The Messages window of the real program under a window manager: Alt+M opens it modal, centred
at its outer size, on the Unsolicited page; an edit made there shows on screen and is shown again
after Alt+F4 and reopening. Minimising it does not end its showing, and the window manager's
close request closes it as Alt+F4 does; the main window then ends the program with status 0.
Set ZEMLO_KEEP_SHOTS to a folder to keep the pictures compared."""

import os

from kit import app, settled


def check(c):
    x = c.x
    p = c.start()
    main = x.find(app.MAIN_TITLE)

    def expect_centred(window, when):
        fx, fy, fw, fh = x.settle_geometry(window)
        sw, sh = x.screen_size()
        c.expect_eq("outer size %s" % when, app.MESSAGES_OUTER, (fw, fh))
        c.expect_eq("frame centred %s" % when, ((sw - fw) // 2, (sh - fh) // 2), (fx, fy))

    def shot(window):
        # The client area below the tabs as the screen shows it, once painted: the tabs draw
        # the keyboard focus differently once the window has been activated again.
        _, _, w, h = x.geometry(window)
        return settled(lambda: x.image(window, (0, 40, w, h - 40)), what="the window's picture settles")

    messages = app.open_messages(x, main)
    expect_centred(messages, "at the first showing")
    c.expect("_NET_WM_STATE_MODAL" in x.net_wm_state(messages), "the window is not modal")

    # The focus starts on the tabs, so no caret blinks in the pictures compared.
    initial = shot(messages)
    c.require(len(set(initial[2])) > 4, "the Messages window shows nothing but one colour")
    x.key("Tab", "ctrl+a")
    x.type("QRV 144 MHz tonight")
    x.key("shift+Tab")
    x.settle(messages)
    edited = shot(messages)
    c.expect(edited != initial, "typing into the first Unsolicited row changed nothing on screen")

    app.close(x, messages)
    c.expect_soon("the main window takes input again", True, lambda: x.focused(main))
    messages = app.open_messages(x, main)
    expect_centred(messages, "at the second showing")
    reopened = shot(messages)
    c.expect(reopened == edited, "the reopened window does not show the edit as it was left")
    keep = os.environ.get("ZEMLO_KEEP_SHOTS")
    if keep:
        from kit.xwin import write_png
        for name, picture in (("initial", initial), ("edited", edited), ("reopened", reopened)):
            write_png(os.path.join(keep, name + ".png"), *picture)

    # Minimising the window does not end its modal showing; restored, it is the one in front.
    x.minimise(messages)
    x.wait_gone(messages, what="the minimised Messages window is hidden")
    x.activate(messages)
    c.expect_soon("the Messages window comes back after minimising and holds the focus", True,
                  lambda: x.viewable(messages) and x.focused(messages))

    # The close box asks the window to close as the window manager's close request does.
    x.request_close(messages)
    x.wait_gone(messages, what="the close request closes the Messages window")
    messages = app.open_messages(x, main)
    app.close(x, messages)
    app.end(c, p, main)
