"""What a screen reader meets in the real program, read and heard through AT-SPI: the Messages
window is a dialog at every showing, modal while shown and no longer once closed, nothing of
its building is told before its first showing, focus lands on a tab that says it is 1, 2 or 3
of 3, no layered pane stands between a page and its window, every control of the eighteen
message rows has a name of its own that does not repeat its role, and every change of a mode
(Up, Down, typing, the list) is announced on the selector and its text; a reader that keeps
what it read of the controls and follows what it is told holds them as they are after a
reopening."""

from gi.repository import GLib

from kit import app, wait_until
from kit.a11y import A11y


class Event:
    def __init__(self, e):
        self.type = e.type
        self.detail1 = e.detail1
        self.data = e.any_data if isinstance(e.any_data, str) else None
        try:
            self.role, self.name = e.source.getRoleName(), e.source.name
            parent = e.source.parent
            self.parent = parent.name if parent is not None else None
        except Exception:
            self.role = self.name = self.parent = None

    def __repr__(self):
        return "%s [%s %r] %r" % (self.type, self.role, self.name, self.data)


class Events:
    """The events a screen reader listens for, as pyatspi's registry delivers them."""

    KINDS = ["object:text-changed", "object:property-change:accessible-name", "object:selection-changed",
             "object:value-changed", "object:state-changed:focused", "object:state-changed:selected",
             "window:activate"]

    def __init__(self, a11y):
        self.pyatspi = a11y.pyatspi
        self.seen = []
        self.start = 0
        self.pyatspi.Registry.registerEventListener(self._record, *self.KINDS)

    def _record(self, e):
        self.seen.append(Event(e))

    def _pump(self):
        context = GLib.MainContext.default()
        while context.pending():
            context.iteration(False)

    def mark(self):
        """Later waits look only at events from now on."""
        self._pump()
        self.start = len(self.seen)

    def wait(self, what, predicate, timeout=10.0):
        """The first event since the mark that satisfies predicate; everything before it is
        passed over by the next wait."""
        def found():
            self._pump()
            for i in range(self.start, len(self.seen)):
                if predicate(self.seen[i]):
                    self.start = i + 1
                    return self.seen[i]
            return None
        try:
            return wait_until(found, timeout, what)
        except AssertionError as e:
            raise AssertionError("%s; events since the mark: %r" % (e, self.seen[self.start:][-15:]))


def focused(role, name):
    return lambda e: e.type == "object:state-changed:focused" and e.detail1 == 1 \
        and e.role == role and e.name == name


def ancestors(node):
    node = node.parent
    while node is not None and node.getRoleName() != "application":
        yield node
        node = node.parent


def check_tabs(c, a, window, front):
    lists = a.all(window, "page tab list")
    c.require(len(lists) == 1, "one page tab list, found %d" % len(lists))
    tabs = a.children(lists[0])
    c.expect_eq("the tab list's members", [("page tab", n) for n in ("Connection", "Hello", "Unsolicited")],
                [(t.getRoleName(), t.name) for t in tabs])
    c.expect_eq("each tab's place, as a screen reader reads it", [(0, 3), (1, 3), (2, 3)],
                [(t.getIndexInParent(), t.parent.childCount) for t in tabs])
    c.expect_eq("tab in front", [front], [t.name for t in tabs if a.state(t, "selected")])


def check(c):
    x = c.x
    a = A11y(c.session)
    events = Events(a)
    p = c.start()
    main = x.find(app.MAIN_TITLE)
    a.application(app.APP_NAME)
    c.expect_eq("the main window's role", "frame", a.frame(app.APP_NAME, app.MAIN_TITLE).getRoleName())

    # Shown, the Messages window is a modal dialog, and the focus lands on the tab in front.
    events.mark()
    messages = app.open_messages(x, main)
    window = a.frame(app.APP_NAME, app.MESSAGES_TITLE)
    c.expect_eq("the Messages window's role while shown", "dialog", window.getRoleName())
    c.expect(a.state(window, "modal"), "the Messages window is modal while shown")
    events.wait("the Messages dialog is activated", lambda e: e.type == "window:activate"
                and e.role == "dialog" and e.name == app.MESSAGES_TITLE)
    # Building the windows and filling in their values told nothing: a reader works through every
    # such notice before it announces the window.
    noise = [e for e in events.seen[:events.start]
             if e.type.startswith(("object:text-changed", "object:property-change:accessible-name",
                                   "object:value-changed", "object:selection-changed"))]
    c.expect_eq("changes told from the start until the Messages window's first showing", [], noise[:10])
    events.wait("the focus lands on the Unsolicited tab", focused("page tab", "Unsolicited"))
    check_tabs(c, a, window, "Unsolicited")

    # Every part of every row has a name of its own, said once, and no layered pane stands
    # between a row and its window.
    c.expect_eq("layered panes in the Messages window", [], [n.name for n in a.all(window, "layered pane")])
    names = []
    everything = {}
    for n in a.descendants(window):
        everything.setdefault((n.getRoleName(), n.name), []).append(n)
    for page, row, text, mode, number, enabled in app.ROWS:
        for role, name in (("text", row), ("combo box", row + " mode"), ("spin button", row + " number")):
            found = everything.get((role, name), [])
            c.expect_eq("%s named %r" % (role, name), 1, len(found))
            if not found:
                continue
            node = found[0]
            names.append(name)
            path = [(n.getRoleName(), n.name) for n in ancestors(node)]
            c.expect_eq("%s sits on its page" % name, ("filler", page), path[0])
            c.expect(not any(r == "layered pane" for r, _ in path), "%s lies under a layered pane: %r" % (name, path))
    c.expect_eq("names said once", len(names), len(set(names)))
    c.expect_eq("names that repeat a role", [], [n for n in names if n.endswith((" text", " combo box", " spin button"))])

    # Left moves to the Hello tab, 2 of 3; Tab enters its row.
    events.mark()
    x.key("Left")
    events.wait("the focus moves to the Hello tab", focused("page tab", "Hello"))
    check_tabs(c, a, window, "Hello")
    x.key("Tab")
    events.wait("the focus enters the Hello row", focused("text", "Hello message"))
    x.key("Tab")
    combo = events.wait("the focus reaches the Hello mode", focused("combo box", "Hello message mode"))

    def announced(how, expected_text):
        """Waits for the selector's text child to report the new text, then for the selector's
        own announcement of the change."""
        events.wait("%s: the text of the mode reports %r" % (how, expected_text),
                    lambda e: e.type.startswith("object:text-changed:insert") and e.role == "text"
                    and e.parent == combo.name and e.data == expected_text)
        events.wait("%s: the mode selector announces the change" % how,
                    lambda e: e.type in ("object:property-change:accessible-name", "object:selection-changed")
                    and e.role == "combo box" and e.name == combo.name)

    node = a.one(window, "combo box", combo.name)
    for key, expected_mode in (("Up", "Every"), ("Down", "Random")):
        events.mark()
        x.key(key)
        announced(key, expected_mode)
        c.expect_eq("mode after %s" % key, expected_mode, a.mode(node))

    events.mark()
    x.key("ctrl+a")
    x.type("Weekly")
    announced("typing", "y")
    wait_until(lambda: a.mode(node) == "Weekly", 5, "the typed mode is the selector's text")

    events.mark()
    x.key("alt+Down")
    events.wait("the list of modes opens", lambda e: e.type == "object:state-changed:focused"
                and e.detail1 == 1 and e.role in ("list item", "list"))
    x.key("Home", "Return")
    announced("the list", "Inactive")
    c.expect_eq("mode chosen from the list", "Inactive", a.mode(node))

    # A reader keeps what it read of each control and follows the changes it is told of.
    controls = list(a.descendants(window))
    kept = {n: a.showing(n) for n in controls}
    told = []
    a.pyatspi.Registry.registerEventListener(lambda e: told.append((e.source, e.detail1)),
                                             "object:state-changed:showing")

    # Closed, it is no longer a dialog that is showing.
    app.close(x, messages)
    wait_until(lambda: not a.showing(window), 10, "the closed Messages window stops showing")
    c.expect(not a.state(window, "modal"), "the closed Messages window is no longer modal")
    c.expect_eq("the closed Messages window's role", "dialog", window.getRoleName())

    # Reopened, every control is as the reader holds it.
    events.mark()
    messages = app.open_messages(x, main)
    events.wait("the reopened Messages dialog is activated", lambda e: e.type == "window:activate"
                and e.role == "dialog" and e.name == app.MESSAGES_TITLE)
    events.wait("the focus is back on the Hello mode", focused("combo box", "Hello message mode"))
    events.mark()
    for source, value in told:
        if source in kept:
            kept[source] = bool(value)
    stale = ["%s %r" % (n.getRoleName(), n.name) for n in controls if kept[n] != a.showing(n)]
    c.expect_eq("controls whose showing the reader holds wrongly after a reopening", [], stale[:10])
    c.expect(any(kept.values()), "the reopened window's controls show")
    app.close(x, messages)
    app.end(c, p, main)
