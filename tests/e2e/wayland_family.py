"""The same window family on a Wayland compositor that leaves the frame to the program, Weston or
Mutter, read from the program's own protocol log (WAYLAND_DEBUG=client) and from the compositor's
screen: the program draws the frame itself, so the fixed main window asks for its size, frame
included, as both its least and its largest, which compositors take for a fixed window; its caption
offers Minimise and Close but no Maximise, and it has no border to resize it by: a drag from its
corner or its edges leaves its size, and the compositor proposes no other size meanwhile. The
caption moves it and Minimise minimises it. A maximised and a full-screen state, asked for on the
main window as Qt's title bar button does, through a probe plugin, are answered at the size the
compositor configures, undone, and the window comes back to its size and is fixed again, without a
protocol error. The Messages window, opened through the Messages entry as a screen reader chooses
it, is created as a child of the main window (xdg_toplevel.set_parent); its border resizes it,
never below its least size, and its Close hides it. The compositor runs in the session's X server,
whose pointer drives it, without an X window manager (--wm none).
Usage: wayland_family.py PROBE_PLUGIN_DIR [weston|mutter]"""

import os
import re
import tempfile

from Xlib import X
from Xlib.ext import xtest

from kit import app
from kit.a11y import A11y
from kit.wait import Timeout, wait_until

TOPLEVEL = re.compile(r"-> xdg_toplevel@(\d+)\.(set_title|set_parent|set_min_size|set_max_size)\(([^)]*)\)")
# The surface's side of the configure sequence: configures received, geometries set, acks sent.
SURFACE = re.compile(r"(-> )?xdg_(surface|toplevel)@\d+\.(configure|set_window_geometry|ack_configure|"
                     r"set_maximized|unset_maximized|set_fullscreen|unset_fullscreen)\(([^)]*)\)")
# The compositor's screen, its output window in the session's X server.
OUTPUT = (1024, 768)
# Weston's plain background, in the screen's byte order (blue, green, red).
WESTON_BACKGROUND = bytes([0x60, 0x40, 0x20])
# The active caption's colour, the style's highlight.
ACTIVE_CAPTION = bytes([0xc6, 0x8c, 0x30])
# Where the pointer rests, in a corner left out of the pictures.
POINTER_REST = 32
REST = (OUTPUT[0] - 24, OUTPUT[1] - 24)
# The frame the program draws: its sides and the caption inside the top one.
FIXED_BORDER = 3
CAPTION = 19


def requests(p):
    """xdg_toplevel requests in order: (toplevel, request, arguments)."""
    return TOPLEVEL.findall(p.stderr())


def broken(p):
    """A protocol error ends the program or leaves it without its connection."""
    return not p.alive() or "Wayland connection broke" in p.stderr()


def sequence(text):
    """The configure sequence: (request or event, arguments), requests marked with "->"."""
    return [(("-> " if out else "") + "xdg_" + kind + "." + name, args) for out, kind, name, args in SURFACE.findall(text)]


def toplevel_of(p, toplevel):
    """The xdg_surface of an xdg_toplevel, from the request that made it."""
    m = re.search(r"-> xdg_surface@(\d+)\.get_toplevel\(new id xdg_toplevel@%s\)" % toplevel, p.stderr())
    return m.group(1) if m else None


def configured_sizes(text, toplevel):
    """The sizes the compositor proposes to a toplevel, in order; (0, 0) leaves it to the window."""
    return [(int(w), int(h)) for w, h in
            re.findall(r"xdg_toplevel@%s\.configure\((\d+), (\d+), array" % toplevel, text)]


def geometries_of(text, surface):
    return [tuple(int(v) for v in g.split(", ")[2:]) for g in
            re.findall(r"-> xdg_surface@%s\.set_window_geometry\(([^)]*)\)" % surface, text)]


class Screen:
    """The compositor's screen as the session's X server shows it, and the pointer on it."""

    def __init__(self, c):
        self.x = c.x
        self.window = wait_until(lambda: self.x.windows()[0] if self.x.windows() else None, 20,
                                 "the compositor shows its screen")

    def shot(self):
        """The screen's pixels, three bytes each (blue, green, red); the X server's fourth byte
        is padding of no fixed value."""
        data = bytearray(self.x.image(self.window)[2])
        del data[3::4]
        return bytes(data)

    @staticmethod
    def changed(before, after):
        """The bounding box (x, y, width, height) of the pixels that differ, or None."""
        top = bottom = None
        left, right = OUTPUT[0], -1
        for y in range(OUTPUT[1]):
            # The pointer rests in the bottom-right corner.
            row = (OUTPUT[0] - (POINTER_REST if y >= OUTPUT[1] - POINTER_REST else 0)) * 3
            a, b = before[y * OUTPUT[0] * 3:][:row], after[y * OUTPUT[0] * 3:][:row]
            if a == b:
                continue
            top = y if top is None else top
            bottom = y
            lo, hi = 0, row  # first differing byte: a prefix that matches stays matching
            while lo < hi:
                mid = (lo + hi) // 2
                if a[:mid + 1] == b[:mid + 1]:
                    lo = mid + 1
                else:
                    hi = mid
            left = min(left, lo // 3)
            lo, hi = 0, row  # last differing byte, from the other end
            while lo < hi:
                mid = (lo + hi) // 2
                if a[row - mid - 1:] == b[row - mid - 1:]:
                    lo = mid + 1
                else:
                    hi = mid
            right = max(right, (row - lo - 1) // 3)
        return None if top is None else (left, top, right - left + 1, bottom - top + 1)

    def colour_at(self, shot, x, y):
        i = (y * OUTPUT[0] + x) * 3
        return shot[i:i + 3]

    def colour_box(self, shot, colour):
        """The bounding box of the pixels of one colour, or None."""
        row = OUTPUT[0] * 3
        box = None
        for y in range(OUTPUT[1]):
            r = shot[y * row:(y + 1) * row]
            first = r.find(colour)
            while first >= 0 and first % 3:
                first = r.find(colour, first + 1)
            if first < 0:
                continue
            last = r.rfind(colour)
            while last % 3:
                last = r.rfind(colour, 0, last + 2)
            x0, x1 = first // 3, last // 3
            box = (x0, y, x1, y) if box is None else (min(box[0], x0), box[1], max(box[2], x1), y)
        return None if box is None else (box[0], box[1], box[2] - box[0] + 1, box[3] - box[1] + 1)

    def move(self, x, y):
        self.x.move(x, y)

    def enter(self, x, y):
        """Brings the pointer into the compositor's screen at (x, y); it follows the pointer from
        its entry."""
        w, h = self.x.screen_size()
        self.x.move(w - 1, h - 1)
        self.x.move(x, y)

    def button(self, down):
        xtest.fake_input(self.x.d, X.ButtonPress if down else X.ButtonRelease, 1)
        self.x.d.sync()

    def press(self, at, answered, what):
        """Presses the button at `at` and waits for the program's answer. The compositor reads
        the X server's events once more arrive, so the pointer stirs meanwhile; a busy compositor
        may lose a press all the same, and it is made again, up to three times."""
        stir = [0]

        def stirred():
            stir[0] ^= 1
            self.move(at[0] - stir[0], at[1])
            return answered()
        for attempt in range(3):
            self.move(*at)
            self.button(True)
            try:
                return wait_until(stirred, 5, what)
            except Timeout as e:
                self.button(False)
                lost = e
        raise AssertionError("%s, three times (pressed at %r; the program got %r)" % (lost, at, re.findall(
            r"wl_pointer@\d+\.(?:enter|leave|button)\([^)]*\)", self.log())[-6:]))

    def drag(self, frm, to, steps=15, press=True):
        self.move(*frm)
        if press:
            self.button(True)
        for i in range(1, steps + 1):
            self.move(frm[0] + (to[0] - frm[0]) * i // steps, frm[1] + (to[1] - frm[1]) * i // steps)
        self.button(False)


def start_compositor(c, name, socket):
    """Weston with a plain screen, or Mutter (GNOME's compositor) nested in the X server."""
    if name == "mutter":
        return c.start(argv=["mutter", "--wayland", "--nested", "--no-x11", "--wayland-display=" + socket],
                       env={"MUTTER_DEBUG_DUMMY_MODE_SPECS": "%dx%d" % OUTPUT}, accessible=False, name="mutter")
    config = os.path.join(c.session.dir, "weston.ini")
    with open(config, "w") as f:
        # A plain screen without a panel, whose clock would change the picture.
        f.write("[shell]\npanel-position=none\nbackground-color=0xff%s\n" % WESTON_BACKGROUND[::-1].hex())
    return c.start(argv=["weston", "--backend=x11-backend.so", "--use-pixman", "--socket=" + socket,
                         "--config=" + config, "--idle-time=0", "--width=%d" % OUTPUT[0],
                         "--height=%d" % OUTPUT[1]], accessible=False, name="weston")


def check(c):
    plugins = c.args[0]
    name = c.compositor = c.args[1] if len(c.args) > 1 else "weston"
    socket = "wayland-zemlo"
    compositor = start_compositor(c, name, socket)
    runtime = c.session.env["XDG_RUNTIME_DIR"]
    wait_until(lambda: os.path.exists(os.path.join(runtime, socket)), 30, "%s opens its socket" % name)
    screen = Screen(c)
    fd, trigger = tempfile.mkstemp(prefix="state.")
    os.close(fd)
    try:
        run(c, compositor, socket, plugins, trigger, screen)
    finally:
        os.unlink(trigger)


def run(c, compositor, socket, plugins, trigger, screen):
    # The screen before the program draws on it; the pointer stays where no window opens.
    shots = [screen.shot()]

    def still():
        # The compositor may take the pointer only once it has drawn its screen.
        screen.enter(*REST)
        shots.append(screen.shot())
        # Drawn, with the pointer moved from the top-left corner where the compositor starts it
        # to where it rests: the pointer is outlined in black, the background is not black.
        def black(x0, y0):
            return any(screen.colour_at(shots[-1], x0 + x, y0 + y) == b"\0\0\0" for x in range(12) for y in range(20))
        drawn = black(*REST) and not black(0, 0) and not black(OUTPUT[0] // 2, OUTPUT[1] // 2)
        # Weston fades its screen in from black.
        if c.compositor == "weston":
            drawn = drawn and screen.colour_at(shots[-1], OUTPUT[0] // 2, OUTPUT[1] // 2) == WESTON_BACKGROUND
        return shots[-1] if drawn and screen.changed(shots[-2], shots[-1]) is None else None
    empty = wait_until(still, 20, "the compositor shows its background")
    p = c.start(env={"WAYLAND_DISPLAY": socket, "QT_QPA_PLATFORM": "wayland", "WAYLAND_DEBUG": "client",
                     "QT_PLUGIN_PATH": plugins, "QT_QPA_GENERIC_PLUGINS": "zemlostate:" + trigger})
    screen.log = p.stderr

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
    # The window is the client area in the frame the program draws.
    c.expect_eq("width of the fixed main window", app.MAIN_WIDTH + 2 * FIXED_BORDER, s["set_min_size"][0])
    c.expect_eq("largest size of the fixed main window", s["set_min_size"], s["set_max_size"])
    fixed_sizes = s

    def geometries(text):
        return [args for name, args in sequence(text) if name == "-> xdg_surface.set_window_geometry"]
    wait_until(lambda: geometries(p.stderr()), 20, "the main window sets its geometry")
    fixed = geometries(p.stderr())[-1]
    fixed_size = fixed.split(", ", 2)[2]
    # Qt draws no title bar of its own around it, which would make the window larger.
    c.expect_eq("geometry of the fixed main window", "0, 0, %d, %d" % s["set_min_size"], fixed)

    for state in ("maximized", "fullscreen"):
        start = len(p.stderr())
        with open(trigger, "w") as f:
            f.write(state)

        def back():
            seq = sequence(p.stderr()[start:])
            undone = [i for i, (name, _) in enumerate(seq) if name == "-> xdg_toplevel.unset_" + state]
            if not undone:
                return None
            # The configure of the normal state that follows the undo, answered and acked. A
            # compositor may first send one more of the state before the undo (Mutter does).
            after = seq[undone[0]:]
            normal = [i for i, (name, args) in enumerate(after) if name == "xdg_toplevel.configure"
                      and args.rsplit(", ", 1)[0] in ("0, 0", fixed_size)]
            acks = [i for i, (name, _) in enumerate(after) if name == "-> xdg_surface.ack_configure"
                    and normal and i > normal[0]]
            return (seq, after[normal[0]:]) if acks else None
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
    place = colour = None
    if not broken(p):
        place, colour = by_pointer(c, p, a, frame, main, screen, empty,
                                   tuple(int(v) for v in fixed.split(", ")[2:]))
    entry = a.one(frame, "menu item", "Messages")
    entry.queryAction().doAction(0)
    messages = wait_until(lambda: titled(app.MESSAGES_TITLE), 20, "the Messages window gets its title")
    parents = [args for t, request, args in requests(p) if t == messages and request == "set_parent"]
    c.expect_eq("parent of the Messages window", ["xdg_toplevel@%s" % main], parents)
    c.expect(not broken(p), "the program still runs with both windows up")
    if not broken(p) and place:
        messages_by_pointer(c, p, a, messages, screen, colour)
        minimise(c, p, a, frame, main, screen, empty, place)
    with open(trigger, "w") as f:
        f.write("close")
    c.expect_exit(p, 0, 20)
    compositor.kill()


def located(c, screen, empty, size, what):
    """Where the fixed main window, of that size, shows on the screen: its top-left corner. On
    Weston's plain screen it is what differs from the empty screen; Mutter dithers its
    background anew at each frame, and there the window is found by its active caption."""
    def at():
        shot = screen.shot()
        if c.compositor == "weston":
            box = screen.changed(empty, shot)
            return box[:2] if box and box[2:] == size else None
        box = screen.colour_box(shot, ACTIVE_CAPTION)
        return (box[0] - FIXED_BORDER, box[1] - FIXED_BORDER) if box and box[2:] == (size[0] - 2 * FIXED_BORDER,
                                                                                      CAPTION) else None
    try:
        return wait_until(at, 20, what)
    except Timeout as e:
        shot = screen.shot()
        raise AssertionError("%s (the screen changed at %r, the active caption's colour is at %r)"
                             % (e, screen.changed(empty, shot), screen.colour_box(shot, ACTIVE_CAPTION)))


def synced(p, screen, at, local):
    """Moves the pointer to `at`, inside a window at `local`, and waits until the program has been
    told: Weston has handled all input before, and sent what it made of it."""
    screen.move(*at)
    wait_until(lambda: re.search(r"wl_pointer@\d+\.motion\(\d+, %d\.0+, %d\.0+\)" % local, p.stderr()), 10,
               "the program gets the pointer at %r" % (local,))


def by_pointer(c, p, a, frame, main, screen, empty, size):
    """The fixed main window under the pointer: caption, corner and edges."""
    surface = toplevel_of(p, main)
    x, y = located(c, screen, empty, size, "the main window shows at its size")
    w, h = size
    # Only the buttons the window's border icons ask for, named for a screen reader.
    buttons = sorted(b.name for b in a.all(frame, "push button") if b.name in ("Minimise", "Maximise", "Close"))
    c.expect_eq("title-bar buttons of the fixed main window", ["Close", "Minimise"], buttons)

    screen.enter(x + w // 2, y + h // 2)
    # One pixel inside the frame's outer edge, which is three wide.
    for what, frm, to in (("bottom-right corner", (x + w - 2, y + h - 2), (x + w + 118, y + h + 73)),
                          ("right edge", (x + w - 2, y + h // 2), (x + w + 118, y + h // 2)),
                          ("bottom edge", (x + w // 2, y + h - 2), (x + w // 2, y + h + 73))):
        start = len(p.stderr())
        # The program has taken the press, and done what it does with it, before the pointer
        # moves on: it answers the screen reader after it.
        screen.press(frm, lambda: re.search(r"wl_pointer@\d+\.button\(\d+, \d+, 272, 1\)", p.stderr()[start:]),
                     "the program gets the press on the %s" % what)
        wait_until(lambda: frame.name == app.MAIN_TITLE, 10, "the program answers the screen reader")
        screen.drag(frm, to, press=False)
        synced(p, screen, (x + w // 2, y + h // 2), (w // 2, h // 2))
        log = p.stderr()[start:]
        c.expect_eq("sizes the compositor proposes while the %s is dragged" % what, [],
                    [s for s in configured_sizes(log, main) if s not in ((0, 0), tuple(size))])
        c.expect_eq("resizes the program asks for from the %s" % what, [],
                    re.findall(r"-> xdg_toplevel@%s\.resize\([^)]*\)" % main, log))
        c.expect_eq("sizes the main window takes while the %s is dragged" % what, [],
                    [g for g in geometries_of(log, surface) if g != tuple(size)])
        c.expect_eq("place of the main window after the %s is dragged" % what, (x, y),
                    located(c, screen, empty, size, "the main window shows at its size after the drag"))

    # The caption moves the window by as much as the pointer moves once the compositor has taken
    # it, which it shows by taking the pointer from the window; where it takes it from, the
    # pointer may have stirred by a pixel.
    grab = (x + w // 3, y + FIXED_BORDER + CAPTION // 2)
    dx, dy = 60, 40
    start = len(p.stderr())

    def taken():
        log = p.stderr()[start:]
        asked = re.search(r"-> xdg_toplevel@%s\.move\(" % main, log)
        return asked and re.search(r"wl_pointer@\d+\.leave\(", log[asked.end():])
    screen.press(grab, taken, "the program asks the compositor to move the window, which takes the pointer")
    for i in range(1, 11):
        screen.move(grab[0] + dx * i // 10, grab[1] + dy * i // 10)
    # The program's window gets the pointer back, and is found by its active caption, once the
    # compositor has let the pointer go at the end of the move.
    screen.button(False)

    def moved():
        try:
            at = located(c, screen, empty, size, "")
        except AssertionError:
            return None
        return at if at in ((x + dx, y + dy), (x + dx + 1, y + dy)) else None
    try:
        x, y = wait_until(moved, 10, "the caption moves the main window")
    except Timeout as e:
        c.fail("%s (the screen changed at %r)" % (e, screen.changed(empty, screen.shot())))
        return None, None
    # The active caption's colour, on its ground between the title and the buttons.
    c.expect_eq("colour of the active caption", ACTIVE_CAPTION.hex(),
                screen.colour_at(screen.shot(), x + w - 60, y + FIXED_BORDER + 1).hex())
    return (x, y), ACTIVE_CAPTION


def click(screen, a, window_at, button, answered, what):
    """Clicks a title-bar button where the screen reader is told it lies in its window, and waits
    for the program's answer; a busy compositor may lose the click, which is made again, up to
    three times."""
    e = button.queryComponent().getExtents(1)  # in the window's coordinates
    at = (window_at[0] + e.x + e.width // 2, window_at[1] + e.y + e.height // 2)
    for attempt in range(3):
        screen.move(*at)
        screen.button(True)
        screen.button(False)
        try:
            return wait_until(answered, 5 if attempt < 2 else 10, what)
        except Timeout:
            if attempt == 2:
                raise


def messages_by_pointer(c, p, a, messages, screen, active):
    """The Messages window's border resizes it, never below its least size; Close hides it."""
    surface = toplevel_of(p, messages)
    least = wait_until(lambda: [tuple(int(v) for v in args.split(", ")) for t, r, args in requests(p)
                                if t == messages and r == "set_min_size"], 10,
                       "the Messages window states its least size")[-1]
    size = wait_until(lambda: geometries_of(p.stderr(), surface), 20, "the Messages window sets its geometry")[-1]
    c.expect_eq("size of the Messages window", app.MESSAGES_OUTER, size)
    c.expect_eq("least size of the Messages window", app.MESSAGES_OUTER, least)
    dialog = a.frame(app.APP_NAME, app.MESSAGES_TITLE, timeout=20)
    buttons = sorted(b.name for b in a.all(dialog, "push button") if b.name in ("Minimise", "Maximise", "Close"))
    c.expect_eq("title-bar buttons of the Messages window", ["Close", "Maximise", "Minimise"], buttons)

    # The active caption is now the Messages window's; where it is shows where the window is.
    def caption(width):
        box = screen.colour_box(screen.shot(), active)
        return box if box and box[2] == width - 8 else None
    w, h = size
    for what, by, expected in (("larger", (50, 30), (w + 50, h + 30)),
                               ("smaller than its least size", (-300, -200), least)):
        box = wait_until(lambda: caption(w), 20, "the Messages window shows its active caption")
        x, y = box[0] - 4, box[1] - 4
        start = len(p.stderr())
        frm = (x + w - 2, y + h - 2)
        to = (frm[0] + by[0], frm[1] + by[1])
        # Weston gives the pointer to a window again only once it moves over it after a resize.
        synced(p, screen, (x + w // 2, y + h // 2), (w // 2, h // 2))
        screen.press(frm, lambda: re.search(r"-> xdg_toplevel@%s\.resize\([^)]*, 10\)" % messages,
                                            p.stderr()[start:]),
                     "the program asks the compositor to resize the Messages window by its corner")
        for i in range(1, 11):
            screen.move(frm[0] + by[0] * i // 10, frm[1] + by[1] * i // 10)

        def resized():
            # Weston may take the last moves before it has read the request; they are made again.
            screen.move(*to)
            got = geometries_of(p.stderr()[start:], surface)
            return got if got and got[-1] == expected else None
        try:
            got = wait_until(resized, 10, "the border makes the Messages window %s" % what)
        except Timeout as e:
            got = geometries_of(p.stderr()[start:], surface)
            c.fail("%s (sizes %r)" % (e, got[-3:]))
        screen.button(False)
        c.expect_eq("sizes below the least one while the Messages window is made %s" % what, [],
                    [g for g in got if g[0] < least[0] or g[1] < least[1]])
        w, h = expected
    # Close hides the window; the program goes on.
    box = wait_until(lambda: caption(w), 20, "the Messages window shows its active caption")
    click(screen, a, (box[0] - 4, box[1] - 4), a.one(dialog, "push button", "Close"), lambda: not a.showing(dialog),
          "Close hides the Messages window")
    c.expect(not broken(p), "the program runs on after the Messages window is closed")


def minimise(c, p, a, frame, main, screen, empty, place):
    """Minimise takes the main window off the screen."""
    wait_until(lambda: a.state(frame, "active"), 10, "the main window is active again")
    start = len(p.stderr())
    shown = screen.shot()
    click(screen, a, place, a.one(frame, "push button", "Minimise"),
          lambda: re.search(r"-> xdg_toplevel@%s\.set_minimized\(\)" % main, p.stderr()[start:]),
          "Minimise asks the compositor to minimise the main window")
    screen.move(*REST)
    # Where the window was, its caption and its log show no more.
    x, y = place
    caption, log = (x + 100, y + FIXED_BORDER + 1), (x + 400, y + 200)
    before = (screen.colour_at(shown, *caption), screen.colour_at(shown, *log))

    def gone():
        shot = screen.shot()
        if c.compositor == "weston":
            return screen.changed(empty, shot) is None
        return all(screen.colour_at(shot, *at) != colour for at, colour in zip((caption, log), before))
    try:
        wait_until(gone, 10, "the main window leaves the screen")
    except Timeout as e:
        c.fail("%s (the screen shows something at %r)" % (e, screen.changed(empty, screen.shot())))
