"""The Messages window as the main window's modal child, and the fixed main window kept fixed,
under the window manager the check runs with: the Messages window is a modal dialog transient
for the main window, stays above it when another program raises the main window and is
minimised with it and has no taskbar entry of its own; its client area holds the whole layout
(789 x 619 outside where the frame leaves room for it, larger where the title bar is taller),
it takes that size back when another program makes it smaller, and it is centred on the work
area that a panel along the top leaves. The main window refuses a full-screen state, a
maximised state, a horizontal maximise and a resize request from another program, and keeps
its size and its place."""

from Xlib import X, Xatom

from kit import app
from kit.a11y import A11y
from kit.wait import Timeout, wait_until

# The client area the layout was made in: the outer size less a classic frame (4 px borders,
# a 19 px caption).
DESIGNED_CLIENT = (781, 592)
LARGE = {"_NET_WM_STATE_FULLSCREEN", "_NET_WM_STATE_MAXIMIZED_VERT", "_NET_WM_STATE_MAXIMIZED_HORZ"}
# The panel's height: the work area starts below it.
PANEL = 32


def check(c):
    x = c.x
    x.dock(PANEL)

    def work_area():
        area = x.prop(x.root, "_NET_WORKAREA", Xatom.CARDINAL)
        return tuple(area[:4]) if area else None
    try:
        ax, ay, aw, ah = wait_until(lambda: (work_area() or (0, 0))[1] >= PANEL and work_area(), 10,
                                    "the window manager leaves the panel's space out of the work area")
    except Timeout as e:
        c.fail(str(e))
        ax, ay, aw, ah = work_area() or (0, 0) + x.screen_size()
    p = c.start()
    main = x.find(app.MAIN_TITLE)
    x.settle(main)

    def centred_on_work_area(window):
        fx, fy, fw, fh = x.frame_geometry(window)
        return abs(ax + (aw - fw) // 2 - fx) <= 1 and abs(ay + (ah - fh) // 2 - fy) <= 1

    c.expect(centred_on_work_area(main),
             "the main window is centred on the work area %r (frame %r)" % ((ax, ay, aw, ah), x.frame_geometry(main)))

    messages = app.open_messages(x, main)
    x.settle(messages)

    # A dialog of the main window, modal, to the window manager.
    transient = x.prop(messages, "WM_TRANSIENT_FOR", Xatom.WINDOW)
    c.expect_eq("WM_TRANSIENT_FOR of the Messages window", [main.id], list(transient or []))
    types = [x.atom_name(a) for a in (x.prop(messages, "_NET_WM_WINDOW_TYPE", Xatom.ATOM) or [])]
    c.expect_eq("first window type of the Messages window", "_NET_WM_WINDOW_TYPE_DIALOG", types[0] if types else None)
    c.expect("_NET_WM_STATE_MODAL" in x.net_wm_state(messages),
             "the Messages window is modal (state %s)" % sorted(x.net_wm_state(messages)))
    c.expect("_NET_WM_STATE_SKIP_TASKBAR" in x.net_wm_state(messages),
             "the Messages window has no taskbar entry of its own (state %s)" % sorted(x.net_wm_state(messages)))

    # Never shorter than the layout: 789 x 619 outside where the frame leaves that much room.
    l, r, t, b = x.frame_extents(messages)
    ow, oh = app.MESSAGES_OUTER
    expected = (max(ow - l - r, DESIGNED_CLIENT[0]), max(oh - t - b, DESIGNED_CLIENT[1]))
    cx, cy, cw, ch = x.geometry(messages)
    c.expect_eq("client size of the Messages window in the frame %r" % ((l, r, t, b),), expected, (cw, ch))
    c.expect(centred_on_work_area(messages),
             "the Messages window is centred on the work area %r (frame %r)" % ((ax, ay, aw, ah), x.frame_geometry(messages)))

    # Another program makes it smaller than its layout: it takes its size back.
    x.move_resize(messages, 500, 400)
    x.wm_sync(messages)
    def not_smaller():
        x.settle(messages)
        w, h = x.geometry(messages)[2:]
        return w >= DESIGNED_CLIENT[0] and h >= DESIGNED_CLIENT[1]
    try:
        wait_until(not_smaller, 10, "the Messages window takes back its least size %r after another program "
                   "shrinks it to 500 x 400" % (DESIGNED_CLIENT,))
    except Timeout as e:
        c.fail("%s (client size %r)" % (e, x.geometry(messages)[2:]))
    a = A11y(c.session)
    frame = a.frame(app.APP_NAME, app.MESSAGES_TITLE)
    for name in ("OK", "Cancel"):
        e = a.one(frame, "push button", name).queryComponent().getExtents(a.pyatspi.DESKTOP_COORDS)
        c.expect(e.x >= cx and e.y >= cy and e.x + e.width <= cx + cw and e.y + e.height <= cy + ch,
                 "%s lies inside the client area %r (button at %d,%d %dx%d)" % (name, (cx, cy, cw, ch), e.x, e.y, e.width, e.height))

    # Another program raises the main window: the Messages window stays in front of it.
    main.configure(stack_mode=X.Above)
    x.d.sync()
    x.wm_sync(messages)

    def stacking():
        order = list(x.prop(x.root, "_NET_CLIENT_LIST_STACKING", Xatom.WINDOW) or [])
        return order.index(messages.id) > order.index(main.id) if messages.id in order and main.id in order else None
    c.expect(stacking(), "the Messages window stays above the main window it belongs to")

    # Minimising the main window takes the Messages window along; restoring brings both back.
    x.minimise(main)
    wait_until(lambda: x.wm_state(main) == 3, what="the main window is minimised")
    try:
        wait_until(lambda: not x.viewable(messages), 5, "the Messages window is minimised with the main window")
    except Timeout as e:
        c.fail(str(e))
    x.activate(main)
    wait_until(lambda: x.viewable(main) and x.viewable(messages), what="both windows come back")
    x.activate_and_wait(messages)
    app.close(x, messages)

    # The fixed main window: each request is undone, and the window keeps its size and place.
    x.activate_and_wait(main)
    x.still(main)
    size = x.geometry(main)[2:]
    place = x.frame_geometry(main)[:2]
    for what, ask in (("a full-screen state", lambda: x.change_state(main, True, "_NET_WM_STATE_FULLSCREEN")),
                      ("a maximised state", lambda: x.change_state(main, True, "_NET_WM_STATE_MAXIMIZED_VERT",
                                                                   "_NET_WM_STATE_MAXIMIZED_HORZ")),
                      ("a horizontal maximise", lambda: x.change_state(main, True, "_NET_WM_STATE_MAXIMIZED_HORZ")),
                      ("a resize request", lambda: x.request_size(main, 1000, 800))):
        ask()
        x.wm_sync(main)
        x.settle_geometry(main)
        c.expect(not (LARGE & x.net_wm_state(main)),
                 "after %s the main window is in no large state (%s)" % (what, sorted(x.net_wm_state(main))))
        c.expect_eq("client size of the main window after %s" % what, size, x.geometry(main)[2:])
        c.expect_eq("place of the main window's frame after %s" % what, place, x.frame_geometry(main)[:2])
    c.expect_eq("client width of the main window", app.MAIN_WIDTH, x.geometry(main)[2])
    app.end(c, p, main)
