"""The program as a screen reader meets it, through AT-SPI (Debian's pyatspi).

The first call connects this process to the session's accessibility bus, so a process reads
one session's bus at a time. Values are read afresh on every call: nothing is cached.
"""

import os

from .wait import wait_until

_pyatspi = None


def _atspi(session):
    global _pyatspi
    if _pyatspi is None:
        # libatspi finds the accessibility bus through the session bus or the X display.
        os.environ["DISPLAY"] = session.env["DISPLAY"]
        os.environ["DBUS_SESSION_BUS_ADDRESS"] = session.env["DBUS_SESSION_BUS_ADDRESS"]
        # What the libraries keep goes to the session's private folders, as the program's does.
        for var in ("HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME",
                    "XDG_RUNTIME_DIR"):
            os.environ[var] = session.env[var]
        os.environ.pop("AT_SPI_BUS_ADDRESS", None)
        import pyatspi
        _pyatspi = pyatspi
    return _pyatspi


class A11y:
    def __init__(self, session):
        self.session = session
        self.pyatspi = _atspi(session)

    def application(self, name, timeout=15.0):
        """The application of that name on the bus, once it is there."""
        def find():
            desktop = self.pyatspi.Registry.getDesktop(0)
            for i in range(desktop.childCount):
                app = desktop.getChildAtIndex(i)
                if app is not None and app.name == name:
                    try:
                        app.set_cache_mask(0)  # read every value from the program itself
                    except Exception:
                        pass
                    return app
            return None
        return wait_until(find, timeout, "%r is on the accessibility bus" % name)

    def frame(self, app_name, title, timeout=10.0):
        """The application's showing top-level window with this title: a frame, or a dialog
        while it is shown modally."""
        def find():
            app = self.application(app_name, timeout)
            for i in range(app.childCount):
                f = app.getChildAtIndex(i)
                if f is not None and f.getRoleName() in ("frame", "dialog") and f.name == title \
                        and self.showing(f):
                    return f
            return None
        return wait_until(find, timeout, "a window %r is showing" % title)

    def showing(self, node):
        return node.getState().contains(self.pyatspi.STATE_SHOWING)

    def state(self, node, name):
        return node.getState().contains(getattr(self.pyatspi, "STATE_" + name.upper()))

    @staticmethod
    def children(node):
        return [c for c in (node.getChildAtIndex(i) for i in range(node.childCount)) if c is not None]

    def descendants(self, node):
        for child in self.children(node):
            yield child
            yield from self.descendants(child)

    def all(self, root, role, name=None):
        return [n for n in self.descendants(root)
                if n.getRoleName() == role and (name is None or n.name == name)]

    def index(self, root):
        """Every node under root by (role, name), read in one walk of the tree."""
        found = {}
        for n in self.descendants(root):
            found.setdefault((n.getRoleName(), n.name), []).append(n)
        return Index(found)

    def one(self, root, role, name):
        """The one node of that role and name under root (a node or an Index); raises
        AssertionError otherwise."""
        found = root.get(role, name) if isinstance(root, Index) else self.all(root, role, name)
        if len(found) != 1:
            raise AssertionError("%d %s named %r, expected exactly one" % (len(found), role, name))
        return found[0]

    @staticmethod
    def text(node):
        t = node.queryText()
        return t.getText(0, t.characterCount)

    def mode(self, combo):
        """What a listener hears as a mode selector's value: the text of its edit field."""
        edits = [c for c in self.children(combo) if c.getRoleName() == "text"]
        return self.text(edits[0]) if edits else None

    @staticmethod
    def number(spin):
        return spin.queryValue().currentValue

    def row(self, root, row):
        """The text, mode and number controls of the message row of that name."""
        return (self.one(root, "text", row), self.one(root, "combo box", row + " mode"),
                self.one(root, "spin button", row + " number"))

    def row_values(self, controls):
        """(text, mode, number) as the row's controls report them."""
        text, mode, number = controls
        return (self.text(text), self.mode(mode), self.number(number))


class Index:
    """The nodes of a tree by role and name, for many look-ups in one tree."""

    def __init__(self, nodes):
        self.nodes = nodes

    def get(self, role, name):
        return list(self.nodes.get((role, name), []))
