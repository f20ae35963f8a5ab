"""Reads the running program's accessibility tree through AT-SPI, as a screen reader does.

Usage (run with /usr/bin/python3, which has Debian's pyatspi):
  atspi.py main                 the main window: log view, buttons, menu entries
  atspi.py messages             the Messages window: pages, tabs, buttons and every message row
  atspi.py values NAME=VALUE... the controls named NAME report VALUE: a row's text, or its mode
                                or number when NAME ends in " mode" or " number"
  atspi.py application          the application's name and toolkit
Exits 0 when every expectation holds and prints each one that does not.
"""

import sys
import time

import pyatspi

APP = "Zemlo by Kestrin"

TEXT_A = "Sorry to busy to be engaged in chatting."
TEXT_C = ("Good night. If you have any information please send it to me and I will put it on my "
          "site at regular intervals, i.e. 6 UTC and 16 UTC. When updated I will mail all you.")
TEXT_D = ('Hello, I will be in background and foreground from time to time. Just click "move to '
          'foreground" or "move to background" in Power Point.')
TEXT_E = ("I have a container full of 24 VAC 10 A transformers to sell. 5 EUR each. 10 pieces for "
          "40 EUR and 100 pieces for 300 EUR.")

# The message rows as a listener meets them: page, row name, text, mode, number, and whether
# the number field takes input.
ROWS = [("Connection", "Connection message", TEXT_A, "Random", 0, True),
        ("Hello", "Hello message", TEXT_A, "Random", 0, True),
        ("Unsolicited", "Unsolicited message 1", TEXT_D, "Ones", 0, True),
        ("Unsolicited", "Unsolicited message 2", TEXT_C, "Random", 0, True),
        ("Unsolicited", "Unsolicited message 3", TEXT_A, "Every", 15, True),
        ("Unsolicited", "Unsolicited message 4", TEXT_E, "Random", 0, True)]
ROWS += [("Unsolicited", "Unsolicited message %d" % r, "", "", 0, False) for r in range(5, 17)]

failures = []


def expect(what, expected, actual):
    if expected != actual:
        failures.append("%s: expected %r, got %r" % (what, expected, actual))


def application(timeout=15.0):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        desktop = pyatspi.Registry.getDesktop(0)
        for i in range(desktop.childCount):
            app = desktop.getChildAtIndex(i)
            if app is not None and app.name == APP:
                return app
        time.sleep(0.2)
    sys.exit("%s is not on the accessibility bus" % APP)


def descendants(node):
    for i in range(node.childCount):
        child = node.getChildAtIndex(i)
        if child is None:
            continue
        yield child
        yield from descendants(child)


def frame(title, timeout=10.0):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        app = application()
        for i in range(app.childCount):
            f = app.getChildAtIndex(i)
            if f is not None and f.getRoleName() in ("frame", "dialog") and f.name == title \
                    and f.getState().contains(pyatspi.STATE_SHOWING):
                return f
        time.sleep(0.2)
    sys.exit("no window %r is showing" % title)


def named(root, role, name):
    found = [n for n in descendants(root) if n.getRoleName() == role and n.name == name]
    if len(found) != 1:
        failures.append("%d %s named %r, expected exactly one" % (len(found), role, name))
        return None
    return found[0]


def text_of(node):
    t = node.queryText()
    return t.getText(0, t.characterCount)


def mode_of(combo):
    # The selector's edit field holds what a listener hears as its value.
    edits = [c for c in (combo.getChildAtIndex(i) for i in range(combo.childCount))
             if c is not None and c.getRoleName() == "text"]
    return text_of(edits[0]) if edits else None


def sensitive(node):
    return node.getState().contains(pyatspi.STATE_SENSITIVE)


def check_main():
    w = frame(APP)
    log = named(w, "text", "Message log")
    if log:
        lines = text_of(log).split("\n")
        expect("log line count", 20, len(lines))
        expect("log line 4", "2006-07-12 1207  Uns>" + TEXT_A, lines[3] if len(lines) > 3 else None)
        expect("log view is editable", True, log.getState().contains(pyatspi.STATE_EDITABLE))
    for caption in ("Stop", "Disconnect"):
        named(w, "push button", caption)
    bars = [n for n in descendants(w) if n.getRoleName() == "menu bar"]
    expect("one menu bar", 1, len(bars))
    if bars:
        entries = [(bars[0].getChildAtIndex(i).getRoleName(), bars[0].getChildAtIndex(i).name)
                   for i in range(bars[0].childCount)]
        expect("menu entries", [("menu item", c) for c in ("File", "Messages", "Setup", "Help", "Kestrin")],
               entries)
    unnamed = [n.getRoleName() for n in descendants(w)
               if n.getRoleName() in ("text", "push button", "menu item") and not n.name]
    expect("controls without a name", [], unnamed)


def check_messages():
    w = frame(APP + " - Messages")
    tabs = [n for n in descendants(w) if n.getRoleName() == "page tab"]
    expect("page tabs", ["Connection", "Hello", "Unsolicited"], [t.name for t in tabs])
    expect("tab in front", ["Unsolicited"], [t.name for t in tabs if t.getState().contains(pyatspi.STATE_SELECTED)
                                             or t.getState().contains(pyatspi.STATE_FOCUSED)])
    for caption in ("OK", "Cancel"):
        named(w, "push button", caption)
    pages = {}
    for page in ("Connection", "Hello", "Unsolicited"):
        pages[page] = named(w, "filler", page)
    for page, row, text, mode, number, enabled in ROWS:
        root = pages.get(page) or w
        edit = named(root, "text", row)
        combo = named(root, "combo box", row + " mode")
        spin = named(root, "spin button", row + " number")
        if edit:
            expect(row + " text", text, text_of(edit))
            expect(row + " text takes input", True, sensitive(edit))
        if combo:
            expect(row + " mode", mode, mode_of(combo))
            expect(row + " mode takes input", True, sensitive(combo))
        if spin:
            expect(row + " number", float(number), spin.queryValue().currentValue)
            expect(row + " number takes input", enabled, sensitive(spin))


def check_values(pairs):
    w = frame(APP + " - Messages")
    for pair in pairs:
        name, value = pair.split("=", 1)
        kind = name.rsplit(" ", 1)[-1]
        if kind not in ("mode", "number"):
            kind = "text"
        role = {"text": "text", "mode": "combo box", "number": "spin button"}[kind]
        node = named(w, role, name)
        if not node:
            continue
        if kind == "text":
            expect(name, value, text_of(node))
        elif kind == "mode":
            expect(name, value, mode_of(node))
        else:
            expect(name, float(value), node.queryValue().currentValue)
            expect(name + " as shown", value, text_of(node))


def check_application():
    app = application()
    expect("application name", APP, app.name)
    expect("toolkit", "Qt", app.toolkitName)


def main(argv):
    command = argv[1] if len(argv) > 1 else ""
    if command == "main":
        check_main()
    elif command == "messages":
        check_messages()
    elif command == "values":
        check_values(argv[2:])
    elif command == "application":
        check_application()
    else:
        sys.exit(__doc__)
    for f in failures:
        print("FAIL: " + f, file=sys.stderr)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
