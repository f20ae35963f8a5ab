"""Seeded random keyboard and mouse input sent through XTEST from this one process, with the
program asked after every event whether it still answers."""

import collections
import random

from Xlib import error as xerror

from . import app
from .wait import wait_until

# No key closes the main window or reaches the window manager's own bindings: Alt+F4 is sent
# only to close the Messages window, and Alt+Space, Alt+Esc and Ctrl+Alt chords are left out.
KEYS = ["Tab", "shift+Tab", "Return", "KP_Enter", "Escape", "space", "Up", "Down", "Left", "Right",
        "Prior", "Next", "Home", "End", "BackSpace", "Delete", "a", "c", "e", "f", "h", "k", "m", "o",
        "s", "t", "u", "v", "x", "z", "0", "1", "7", "minus", "plus", "comma", "period", "F1", "F10",
        "Menu", "shift+F10", "alt+m", "alt+f", "alt+s", "alt+h", "alt+e", "alt+t", "alt+o", "alt+c",
        "alt+u", "ctrl+a", "ctrl+c", "ctrl+v", "ctrl+x", "ctrl+z", "ctrl+y", "ctrl+Tab",
        "ctrl+shift+Tab", "shift+Home", "shift+End", "ctrl+Left", "ctrl+Right"]
TEXTS = ["æøå", "שלום", "مرحبا", "é ä", "नमस्ते", "漢字", "OZ1ABC 144.300", "-12", "Every"]


def run(c, p, main, seed, events):
    """Sends `events` random events to whichever of the program's windows is up; fails the check,
    naming the event and the seed, when the program ends or stops answering."""
    x = c.x
    rng = random.Random(seed)
    x.before_remap = lambda: x.ping(main, 20)
    # A window that closes between the look under the pointer and the click leaves the click to
    # the root window, where it must not switch desktops away from the program's windows.
    x.one_desktop()
    c.recent = collections.deque(maxlen=25)  # the last events, printed when the check fails
    for i in range(1, events + 1):
        shown = x.windows(app.MESSAGES_TITLE)
        target = shown[0] if shown else main
        try:
            wx, wy, ww, wh = x.geometry(target)
        except xerror.XError as e:
            c.recent.append("%d: skipped, %r went away (%s)" % (i, x.title(target), type(e).__name__))
            continue
        title = x.title(target)
        r = rng.randrange(100)
        if r < 45:
            k = rng.choice(KEYS)
            what = "key " + k
            x.key(k)
        elif r < 55:
            t = rng.choice(TEXTS)
            what = "type " + t
            x.type(t)
        elif r < 94:
            b = rng.randrange(1, 4) if r < 85 else rng.randrange(4, 6)
            px, py = wx + rng.randrange(ww), wy + rng.randrange(wh)
            what = "%s %d at %d,%d" % ("click" if b < 4 else "wheel", b, px, py)
            x.move(px, py)
            # Only the program's own windows are clicked, never the window manager's frames
            # or menus, which a window that has just gone may leave under the pointer.
            if ours(x, x.root.query_pointer().child, target):
                x.click(px, py, b)
        elif target != main:
            # The manager's close request, as the close box sends it: Alt+F4 would go to whichever
            # window the manager counts as active, or to an open menu, and it could close the
            # main window once the Messages window is gone.
            what = "the close request to the Messages window"
            x.request_close(target)
            # The manager closes it in its own time: wait, so that nothing later goes to a window
            # on its way out.
            try:
                x.wait_gone(target, 10)
            except AssertionError:
                c.require(False, "%s leaves it open after event %d, seed %d" % (what, i, seed))
        else:
            # The other way round: back to the main window and the Messages window opened again.
            what = "activate the main window and press Alt+M"
            x.activate(main)
            try:
                wait_until(lambda: x.focused(main), 1, "the main window takes the focus")
            except AssertionError:
                pass  # an open menu keeps it; the keys go there instead
            x.key("alt+m")
        c.recent.append("%d: %s on %r" % (i, what, title))
        try:
            # Twice: the first answer can come before what the program did in reply to the event.
            x.ping(main, 20)
            x.ping(main, 20)
        except AssertionError:
            if p.alive():
                c.require(False, "the program stopped answering after event %d (%s), seed %d" % (i, what, seed))
        if not p.alive():
            c.require(False, "the program ended after event %d (%s), seed %d, exit status %s"
                      % (i, what, seed, p.wait_exit(5)))
        # No key sent closes the main window, so it stays up (or minimised) as long as the run.
        if not (x.viewable(main) or x.wm_state(main) == 3):
            try:
                wait_until(lambda: x.viewable(main) or x.wm_state(main) == 3, 5, "the main window is up")
            except AssertionError:
                c.require(False, "the main window went away after event %d (%s), seed %d, with the "
                                 "program running" % (i, what, seed))

def ours(x, child, target):
    """True when the top-level window under the pointer is the target's frame or one of the
    program's own menus and lists."""
    if not child:
        return False
    w = target
    try:
        while True:
            parent = w.query_tree().parent
            if parent.id == x.root.id:
                break
            w = parent
    except Exception:
        return False  # the window went away
    if child.id == w.id:
        return True
    return child.id in {p.id for p in x.popups()} and (x.wm_class(child) or ("",))[0] == "zemlo"
