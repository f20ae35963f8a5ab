"""The X side of a check: windows and their frames, geometry and properties, requests to the
window manager, keyboard and mouse input through XTEST, and pictures of windows."""

import collections
import struct
import zlib

from Xlib import X, XK, Xatom, display as xdisplay, error as xerror, protocol
from Xlib.ext import xtest

from .wait import Timeout, settled, wait_until

# Modifier names as chords spell them, and the key each one presses.
MODIFIERS = {"alt": "Alt_L", "ctrl": "Control_L", "control": "Control_L", "shift": "Shift_L",
             "super": "Super_L", "meta": "Meta_L"}
# Characters that a text types with a named key.
CHAR_KEYS = {"\n": "Return", "\t": "Tab"}


class XConn:
    """One connection to the session's X server."""

    def __init__(self, name):
        self.d = xdisplay.Display(name)
        self.root = self.d.screen().root
        self._atoms = {}
        self._names = {}
        self._spare = None       # keycodes with no symbols, for characters the keymap lacks
        self._typed = collections.OrderedDict()  # keysym -> keycode given to it, oldest first
        # Called before a keycode given to one character is given to another, so that a check
        # can wait until the program has read the keys sent with the old meaning.
        self.before_remap = None
        self._pinger = None
        self._ping_serial = 0

    def close(self):
        for d in (self._pinger, self.d):
            if d is not None:
                try:
                    d.close()
                except Exception:
                    pass
        self._pinger = None

    # Atoms and properties

    def atom(self, name):
        if name not in self._atoms:
            self._atoms[name] = self.d.intern_atom(name)
            self._names[self._atoms[name]] = name
        return self._atoms[name]

    def atom_name(self, atom):
        if atom not in self._names:
            self._names[atom] = self.d.get_atom_name(atom)
        return self._names[atom]

    def prop(self, window, name, kind=X.AnyPropertyType):
        """The property's value (a sequence of numbers, or bytes for 8-bit ones), or None."""
        try:
            p = window.get_full_property(self.atom(name), kind)
        except xerror.BadWindow:
            return None
        return None if p is None else p.value

    def window(self, wid):
        return wid if not isinstance(wid, int) else self.d.create_resource_object("window", wid)

    def title(self, window):
        v = self.prop(window, "_NET_WM_NAME", self.atom("UTF8_STRING"))
        if v is None:
            v = self.prop(window, "WM_NAME")
        if v is None:
            return None
        return v.decode("utf-8", "replace") if isinstance(v, bytes) else str(v)

    def wm_class(self, window):
        v = self.prop(window, "WM_CLASS", Xatom.STRING)
        if v is None:
            return None
        return tuple(v.decode("latin-1").split("\0")[:2])

    def net_wm_state(self, window):
        return {self.atom_name(a) for a in (self.prop(window, "_NET_WM_STATE", Xatom.ATOM) or [])}

    def allowed_actions(self, window):
        return {self.atom_name(a) for a in (self.prop(window, "_NET_WM_ALLOWED_ACTIONS", Xatom.ATOM) or [])}

    def wm_state(self, window):
        """1 (normal), 3 (iconic), 0 (withdrawn) as the window manager set WM_STATE, or None."""
        v = self.prop(window, "WM_STATE")
        return v[0] if v else None

    def normal_hints(self, window):
        return window.get_wm_normal_hints()

    def icon_sizes(self, window):
        """The sizes of the images in _NET_WM_ICON, as (width, height), in the order given."""
        v = list(self.prop(window, "_NET_WM_ICON", Xatom.CARDINAL) or [])
        sizes = []
        while len(v) >= 2:
            w, h = v[0], v[1]
            sizes.append((w, h))
            v = v[2 + w * h:]
        return sizes

    def set_resources(self, text):
        """Sets the X resources on the root window, as xrdb -merge does (Xft.dpi: 192, ...)."""
        self.root.change_property(self.atom("RESOURCE_MANAGER"), Xatom.STRING, 8, text.encode())
        self.d.sync()

    # Finding windows

    def wm_announced(self):
        """True once an EWMH window manager has announced itself on the root window."""
        v = self.prop(self.root, "_NET_SUPPORTING_WM_CHECK", Xatom.WINDOW)
        if not v:
            return False
        check = self.window(v[0])
        w = self.prop(check, "_NET_SUPPORTING_WM_CHECK", Xatom.WINDOW)
        return bool(w) and w[0] == v[0]

    def wait_managing(self, what, timeout):
        """Waits until the window manager manages newly mapped windows. A manager announces
        itself before it has finished starting, and a window mapped in between can be left
        unmapped for good (openbox drops such a map request); so a small window of the kit's own
        is mapped, and mapped anew as a fresh window while the manager lets it be, until one is
        managed. It is let go again before anything else starts."""
        def listed(window):
            return window.id in (self.prop(self.root, "_NET_CLIENT_LIST", Xatom.WINDOW) or [])

        def attempt():
            probe = self.root.create_window(0, 0, 16, 16, 0, X.CopyFromParent)
            probe.map()
            self.d.flush()
            try:
                wait_until(lambda: listed(probe), 1.0, what)
            except Timeout:
                probe.destroy()
                self.d.flush()
                return None
            return probe

        probe = wait_until(attempt, timeout, what, interval=0)
        probe.destroy()
        self.d.flush()
        wait_until(lambda: not listed(probe), timeout, "the window manager lets its first window go")

    def clients(self):
        """The top-level client windows: the window manager's list when one runs, otherwise the
        root window's children."""
        v = self.prop(self.root, "_NET_CLIENT_LIST", Xatom.WINDOW)
        if v is not None and self.wm_announced():
            return [self.window(w) for w in v]
        return [w for w in self.root.query_tree().children if not self._override_redirect(w)]

    def _override_redirect(self, window):
        try:
            return window.get_attributes().override_redirect
        except xerror.BadWindow:
            return True

    def viewable(self, window):
        try:
            return window.get_attributes().map_state == X.IsViewable
        except (xerror.BadWindow, xerror.BadDrawable):
            return False

    def windows(self, title=None, wm_class=None, pid=None):
        """The shown client windows with this title and this WM_CLASS class part, if given."""
        found = []
        for w in self.clients():
            if not self.viewable(w):
                continue
            if title is not None and self.title(w) != title:
                continue
            if wm_class is not None and (self.wm_class(w) or (None, None))[1] != wm_class:
                continue
            if pid is not None and (self.prop(w, "_NET_WM_PID") or [None])[0] != pid:
                continue
            found.append(w)
        return found

    def find(self, title, timeout=10.0):
        """The one shown window with exactly this title, once it is there."""
        found = wait_until(lambda: self.windows(title), timeout, "a window titled %r is shown" % title)
        if len(found) != 1:
            raise AssertionError("%d windows titled %r are shown" % (len(found), title))
        return found[0]

    def gone(self, window):
        """True when the window is no longer shown."""
        return not self.viewable(window)

    def wait_gone(self, window, timeout=10.0, what=None):
        wait_until(lambda: self.gone(window), timeout, what or "window %#x is no longer shown" % window.id)

    def popups(self):
        """Shown windows that bypass the window manager: menus, lists of selectors, tooltips."""
        return [w for w in self.root.query_tree().children
                if self._override_redirect(w) and self.viewable(w) and w.get_geometry().width > 1]

    def active(self):
        """The window the window manager says is active, as an id, or None."""
        v = self.prop(self.root, "_NET_ACTIVE_WINDOW", Xatom.WINDOW)
        return v[0] if v else None

    def focused(self, window):
        """True when the window is active and holds the X input focus."""
        if self.active() != window.id:
            return False
        f = self.d.get_input_focus().focus
        fid = f if isinstance(f, int) else f.id
        return fid == window.id or self._is_ancestor(window, fid)

    def _is_ancestor(self, window, wid):
        w = self.window(wid)
        try:
            while w.id != self.root.id:
                if w.id == window.id:
                    return True
                w = w.query_tree().parent
        except xerror.BadWindow:
            pass
        return False

    def describe(self):
        """The screen's windows as a reader of a failed check needs them."""
        f = self.d.get_input_focus().focus
        lines = ["active %#x, input focus %s" % (self.active() or 0, f if isinstance(f, int) else "%#x" % f.id)]
        for w in self.clients():
            try:
                lines.append("window %#x %r class %r viewable %s state %s %s at %s frame %s" % (
                    w.id, self.title(w), self.wm_class(w), self.viewable(w), self.wm_state(w),
                    sorted(self.net_wm_state(w)), self.geometry(w), self.frame_extents(w)))
            except xerror.XError:
                pass
        # Top-level windows that the window manager does not list: withdrawn or not yet managed.
        listed = {w.id for w in self.clients()}
        for w in self.root.query_tree().children:
            try:
                if w.id in listed or self._override_redirect(w) or self.title(w) is None:
                    continue
                lines.append("unlisted %#x %r class %r viewable %s state %s" % (
                    w.id, self.title(w), self.wm_class(w), self.viewable(w), self.wm_state(w)))
            except xerror.XError:
                pass
        for w in self.popups():
            try:
                g = w.get_geometry()
                lines.append("popup %#x class %r at %d,%d %dx%d" % (w.id, self.wm_class(w), g.x, g.y, g.width, g.height))
            except xerror.XError:
                pass
        return "\n".join(lines)

    # Geometry

    def screen_size(self):
        s = self.d.screen()
        return s.width_in_pixels, s.height_in_pixels

    def geometry(self, window):
        """The client area on the screen: (x, y, width, height)."""
        g = window.get_geometry()
        t = self.root.translate_coords(window, 0, 0)
        return (t.x, t.y, g.width, g.height)

    def frame_extents(self, window):
        """The frame the window manager puts around the client: (left, right, top, bottom)."""
        v = self.prop(window, "_NET_FRAME_EXTENTS", Xatom.CARDINAL)
        return tuple(v) if v else (0, 0, 0, 0)

    def frame_geometry(self, window):
        """The outer rectangle, frame included: (x, y, width, height)."""
        x, y, w, h = self.geometry(window)
        l, r, t, b = self.frame_extents(window)
        return (x - l, y - t, w + l + r, h + t + b)

    # Requests to the window manager, as a pager or a taskbar makes them

    def _client_message(self, window, kind, data, to_root=True):
        ev = protocol.event.ClientMessage(window=window, client_type=self.atom(kind),
                                          data=(32, (list(data) + [0] * 5)[:5]))
        target = self.root if to_root else window
        mask = (X.SubstructureRedirectMask | X.SubstructureNotifyMask) if to_root else X.NoEventMask
        target.send_event(ev, event_mask=mask)
        self.d.sync()

    def activate(self, window):
        """Asks the window manager to make the window active (and to restore it if minimised)."""
        self._client_message(window, "_NET_ACTIVE_WINDOW", [2, X.CurrentTime, 0])

    def activate_and_wait(self, window, timeout=10.0):
        if not self.focused(window):
            self.activate(window)
        wait_until(lambda: self.focused(window), timeout, "window %r takes the input focus" % self.title(window))

    def one_desktop(self, timeout=10.0):
        """Asks the window manager for a single desktop, so that its own bindings (a wheel on the
        root window switches desktops under openbox) cannot take the windows to another one."""
        if self.prop(self.root, "_NET_NUMBER_OF_DESKTOPS", Xatom.CARDINAL) is None:
            return
        self._client_message(self.root, "_NET_NUMBER_OF_DESKTOPS", [1])
        wait_until(lambda: self.prop(self.root, "_NET_NUMBER_OF_DESKTOPS", Xatom.CARDINAL)[0] == 1, timeout,
                   "the window manager keeps one desktop")

    def request_close(self, window):
        """The window manager's close request, as a close box or a taskbar sends it."""
        self._client_message(window, "_NET_CLOSE_WINDOW", [X.CurrentTime, 2])

    def minimise(self, window):
        self._client_message(window, "WM_CHANGE_STATE", [3])  # IconicState

    def change_state(self, window, add, *names):
        atoms = [self.atom(n) for n in names] + [0, 0]
        self._client_message(window, "_NET_WM_STATE", [1 if add else 0, atoms[0], atoms[1], 2])

    def request_size(self, window, width, height):
        """A resize request from another client, as xdotool windowsize makes it."""
        window.configure(width=width, height=height)
        self.d.sync()

    def move_resize(self, window, width, height):
        """_NET_MOVERESIZE_WINDOW for the size alone, as a pager or a tiling tool sends it."""
        self._client_message(window, "_NET_MOVERESIZE_WINDOW", [(2 << 12) | (1 << 10) | (1 << 11), 0, 0, width, height])

    def dock(self, height):
        """Maps a panel along the top of the screen that reserves `height` pixels of it
        (_NET_WM_STRUT_PARTIAL), as a desktop's panel does; returns the window."""
        width = self.screen_size()[0]
        w = self.root.create_window(0, 0, width, height, 0, self.d.screen().root_depth,
                                    background_pixel=self.d.screen().black_pixel)
        w.change_property(self.atom("_NET_WM_WINDOW_TYPE"), Xatom.ATOM, 32, [self.atom("_NET_WM_WINDOW_TYPE_DOCK")])
        w.change_property(self.atom("_NET_WM_STRUT"), Xatom.CARDINAL, 32, [0, 0, height, 0])
        w.change_property(self.atom("_NET_WM_STRUT_PARTIAL"), Xatom.CARDINAL, 32,
                          [0, 0, height, 0, 0, 0, 0, 0, 0, width - 1, 0, 0])
        w.map()
        self.d.sync()
        # Some managers place a panel anew once they manage it and count its space again then.
        wait_until(lambda: self.viewable(w), 10, "the window manager maps the panel")
        self.wm_sync(w)
        return w

    def wm_sync(self, window, timeout=10.0):
        """Returns once the window manager has handled every request sent before: it handles
        them in order, so a later request it visibly applies marks the earlier ones done."""
        above = "_NET_WM_STATE_ABOVE"
        had = above in self.net_wm_state(window)
        self.change_state(window, not had, above)
        wait_until(lambda: (above in self.net_wm_state(window)) != had, timeout, "the window manager answers")
        self.change_state(window, had, above)
        wait_until(lambda: (above in self.net_wm_state(window)) == had, timeout, "the window manager answers")

    # The program's own answer

    def ping(self, window, timeout=10.0):
        """Sends _NET_WM_PING to the window and waits for the program to answer it, which it does
        once it has read every X event sent to it before. It acts on input it has read, such as
        a key, later in the same turn of its event loop: see handled."""
        if self._pinger is None:
            self._pinger = xdisplay.Display(self.d.get_display_name())
            # The program sends its answer to the root window for those that watch its structure.
            self._pinger.screen().root.change_attributes(event_mask=X.StructureNotifyMask)
            self._pinger.sync()
        p = self._pinger
        self._ping_serial += 1
        stamp = self._ping_serial
        w = p.create_resource_object("window", window.id)
        protocols = p.intern_atom("WM_PROTOCOLS")
        ev = protocol.event.ClientMessage(window=w, client_type=protocols,
                                          data=(32, [p.intern_atom("_NET_WM_PING"), stamp, window.id, 0, 0]))
        w.send_event(ev, event_mask=X.NoEventMask)
        p.flush()

        def answered():
            while p.pending_events():
                e = p.next_event()
                if e.type == X.ClientMessage and e.client_type == protocols and e.data[1][1] == stamp:
                    return True
            return False

        wait_until(answered, timeout, "the program answers a ping on %#x" % window.id)

    def handled(self, window, timeout=10.0):
        """Returns once the program has acted on every X event sent to the window before: it
        answers a ping while it reads X events and acts on them later in the same turn of its
        event loop, so the second ping's answer comes after what the first turn did."""
        self.ping(window, timeout)
        self.ping(window, timeout)

    def settle(self, window, timeout=10.0):
        """Returns once the program has acted on every X event sent to the window before and the
        window manager has carried out what the program asked of it then, such as a move made
        when the window was first exposed."""
        self.handled(window, timeout)
        self.wm_sync(window, timeout)

    def settle_geometry(self, window, timeout=10.0):
        """Settles (see settle) until the window's place and size, frame included, come out the
        same twice in a row, for a program that moves or resizes a window in answer to the
        window manager's own moves; returns them."""
        last = [None]

        def same():
            self.settle(window, timeout)
            now = self.frame_geometry(window) + self.frame_extents(window)
            stable = now == last[0]
            last[0] = now
            return stable

        wait_until(same, timeout, "the place of window %#x settles" % window.id, interval=0)
        return self.frame_geometry(window)

    def still(self, window, timeout=10.0):
        """Waits until the window's frame has stopped moving, as after a window manager's animation
        of a restore (openbox's takes about 0.15 s), which moves the frame in steps while the window
        manager answers at once; returns the frame's place and size."""
        return settled(lambda: (self.frame_geometry(window), self.geometry(window)), timeout,
                       "window %#x stops moving" % window.id, interval=0.25)[0]

    # Input through XTEST

    def _keycode(self, keysym):
        """A keycode and whether Shift is needed for the keysym; a spare keycode is given any
        keysym the keymap lacks, and keeps it for the session."""
        if keysym in self._typed:
            self._typed.move_to_end(keysym)
            return self._typed[keysym], False
        for code, index in self.d.keysym_to_keycodes(keysym):
            if index in (0, 1):
                return code, index == 1
        if self._spare is None:
            first = self.d.display.info.min_keycode
            count = self.d.display.info.max_keycode - first + 1
            mapping = self.d.get_keyboard_mapping(first, count)
            self._spare = [first + i for i, syms in enumerate(mapping) if not any(syms)]
        if self._spare:
            code = self._spare.pop(0)
        else:
            if self.before_remap:
                self.before_remap()
            code = self._typed.popitem(last=False)[1]
        self.d.change_keyboard_mapping(code, [(keysym, keysym)])
        self.d.sync()
        self._typed[keysym] = code
        return code, False

    def _keysym(self, name):
        ks = XK.string_to_keysym(name)
        if ks == 0 and len(name) == 1:
            ks = char_keysym(name)
        if ks == 0:
            raise ValueError("no key named %r" % name)
        return ks

    def _press(self, codes):
        for c in codes:
            xtest.fake_input(self.d, X.KeyPress, c)
        for c in reversed(codes):
            xtest.fake_input(self.d, X.KeyRelease, c)

    def key(self, *chords):
        """Presses each chord in turn: "Tab", "alt+m", "ctrl+shift+Tab", "KP_Enter"."""
        for chord in chords:
            parts = chord.split("+") if chord != "+" else ["plus"]
            mods = [self._keycode(self._keysym(MODIFIERS[m.lower()]))[0] for m in parts[:-1]]
            code, shift = self._keycode(self._keysym(parts[-1]))
            if shift:
                mods.append(self._keycode(self._keysym("Shift_L"))[0])
            self._press(mods + [code])
        self.d.sync()

    def type(self, text):
        """Types the text one character at a time, as a keyboard with every character would."""
        for ch in text:
            if ch in CHAR_KEYS:
                code, shift = self._keycode(self._keysym(CHAR_KEYS[ch]))
            else:
                code, shift = self._keycode(char_keysym(ch))
            self._press(([self._keycode(self._keysym("Shift_L"))[0]] if shift else []) + [code])
        self.d.sync()

    def move(self, x, y):
        xtest.fake_input(self.d, X.MotionNotify, x=x, y=y)
        self.d.sync()

    def click(self, x, y, button=1):
        """Moves the pointer to (x, y) on the screen and presses and releases the button
        (4 and 5 turn the wheel)."""
        xtest.fake_input(self.d, X.MotionNotify, x=x, y=y)
        xtest.fake_input(self.d, X.ButtonPress, button)
        xtest.fake_input(self.d, X.ButtonRelease, button)
        self.d.sync()

    # Pictures

    def image(self, window, area=None):
        """The window's pixels as the screen shows them: (width, height, bytes in BGRX order).
        `area` is (x, y, width, height) inside the window."""
        x, y, w, h = area or (0, 0) + self.geometry(window)[2:]
        img = window.get_image(x, y, w, h, X.ZPixmap, 0xffffffff)
        return (w, h, img.data)

    def save_png(self, window, path, area=None):
        write_png(path, *self.image(window, area))


def char_keysym(ch):
    """The keysym of one character: Latin-1 ones are their own code, others the Unicode form."""
    cp = ord(ch)
    if 0x20 <= cp <= 0x7e or 0xa0 <= cp <= 0xff:
        return cp
    return 0x01000000 | cp


def write_png(path, width, height, bgrx):
    rgb = bytearray(width * height * 3)
    rgb[0::3] = bgrx[2::4]
    rgb[1::3] = bgrx[1::4]
    rgb[2::3] = bgrx[0::4]
    stride = width * 3
    raw = b"".join(b"\0" + bytes(rgb[i * stride:(i + 1) * stride]) for i in range(height))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)))
        f.write(chunk(b"IDAT", zlib.compress(raw, 6)))
        f.write(chunk(b"IEND", b""))
