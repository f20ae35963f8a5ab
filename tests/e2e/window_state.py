"""The Messages window comes back in the state it was closed in: maximised after it was closed
maximised (with Alt+F4) and opened again (with Alt+M), otherwise at its last size and centred
on the screen; and restoring a window that came back maximised gives its last normal size."""

from kit import app
from kit.wait import wait_until

MAXIMISED = {"_NET_WM_STATE_MAXIMIZED_VERT", "_NET_WM_STATE_MAXIMIZED_HORZ"}


def check(c):
    x = c.x
    p = c.start()
    main = x.find(app.MAIN_TITLE)
    sw, sh = x.screen_size()

    def inside_screen(window):
        fx, fy, fw, fh = x.frame_geometry(window)
        return fx >= 0 and fy >= 0 and fx + fw <= sw and fy + fh <= sh

    def centred(window):
        fx, fy, fw, fh = x.frame_geometry(window)
        return abs((sw - fw) // 2 - fx) <= 1 and abs((sh - fh) // 2 - fy) <= 1

    messages = app.open_messages(x, main)
    x.settle(messages)
    first = x.frame_geometry(messages)
    c.expect_eq("outer size at the first showing", app.MESSAGES_OUTER, first[2:])

    # Maximised, closed with Alt+F4, opened again with Alt+M: maximised again.
    x.change_state(messages, True, *MAXIMISED)
    wait_until(lambda: MAXIMISED <= x.net_wm_state(messages), what="the window is maximised")
    x.settle(messages)
    maximised = x.frame_geometry(messages)
    app.close(x, messages)
    messages = app.open_messages(x, main)
    x.settle(messages)
    c.expect("maximised again after Alt+F4 and Alt+M (state %s)" % sorted(x.net_wm_state(messages)),
             MAXIMISED <= x.net_wm_state(messages))
    c.expect_eq("frame of the window shown maximised again", maximised, x.frame_geometry(messages))
    c.expect("the maximised window lies inside the screen", inside_screen(messages))

    # Restored, it takes its last normal size, centred.
    x.change_state(messages, False, *MAXIMISED)
    wait_until(lambda: not (MAXIMISED & x.net_wm_state(messages)), what="the window is restored")
    x.settle(messages)
    c.expect_eq("outer size when restored", app.MESSAGES_OUTER, x.frame_geometry(messages)[2:])
    c.expect("centred when restored (frame %r)" % (x.frame_geometry(messages),), centred(messages))

    # A size of its own, closed and opened again: that size, centred, not maximised.
    x.request_size(messages, 900, 700)
    wait_until(lambda: x.geometry(messages)[2:] == (900, 700), what="the window takes the size 900x700")
    app.close(x, messages)
    messages = app.open_messages(x, main)
    x.settle(messages)
    c.expect_eq("state after closing at a size of its own", set(), MAXIMISED & x.net_wm_state(messages))
    c.expect_eq("client size after closing at a size of its own", (900, 700), x.geometry(messages)[2:])
    c.expect("centred when shown again at its last size (frame %r)" % (x.frame_geometry(messages),),
             centred(messages))

    app.close(x, messages)
    app.end(c, p, main)
