"""A screen reader's view of the real program: it is on the accessibility bus under its name,
every control has a role and a name that says what it is, the disabled number fields say so,
and what the user types is what it reads."""

from kit import app
from kit.a11y import A11y


def check_application(c, a):
    application = a.application(app.APP_NAME)
    c.expect_eq("application name", app.APP_NAME, application.name)
    c.expect_eq("toolkit", "Qt", application.toolkitName)


def check_main(c, a):
    w = a.frame(app.APP_NAME, app.MAIN_TITLE)
    log = a.one(w, "text", "Message log")
    lines = a.text(log).split("\n")
    c.expect_eq("log line count", 20, len(lines))
    c.expect_eq("log line 4", "2006-07-12 1207  Uns>" + app.TEXT_A, lines[3] if len(lines) > 3 else None)
    c.expect(a.state(log, "editable"), "the log view is not editable")
    for caption in ("Stop", "Disconnect"):
        a.one(w, "push button", caption)
    bars = a.all(w, "menu bar")
    c.expect_eq("menu bars", 1, len(bars))
    if bars:
        c.expect_eq("menu entries", [("menu item", m) for m in ("File", "Messages", "Setup", "Help", "Kestrin")],
                    [(e.getRoleName(), e.name) for e in a.children(bars[0])])
    unnamed = [n.getRoleName() for n in a.descendants(w)
               if n.getRoleName() in ("text", "push button", "menu item") and not n.name]
    c.expect_eq("controls without a name", [], unnamed)


def check_messages(c, a):
    w = a.frame(app.APP_NAME, app.MESSAGES_TITLE)
    tabs = a.all(w, "page tab")
    c.expect_eq("page tabs", ["Connection", "Hello", "Unsolicited"], [t.name for t in tabs])
    c.expect_eq("tab in front", ["Unsolicited"],
                [t.name for t in tabs if a.state(t, "selected") or a.state(t, "focused")])
    for caption in ("OK", "Cancel"):
        a.one(w, "push button", caption)
    pages = {page: a.index(a.one(w, "filler", page)) for page in ("Connection", "Hello", "Unsolicited")}
    for page, row, text, mode, number, enabled in app.ROWS:
        edit, combo, spin = a.row(pages[page], row)
        c.expect_eq(row + " values", (text, mode, float(number)), a.row_values((edit, combo, spin)))
        c.expect(a.state(edit, "sensitive"), row + " text takes no input")
        c.expect(a.state(combo, "sensitive"), row + " mode takes no input")
        c.expect_eq(row + " number takes input", enabled, a.state(spin, "sensitive"))


def check(c):
    x = c.x
    p = c.start()
    main = x.find(app.MAIN_TITLE)
    a = A11y(c.session)
    check_application(c, a)
    check_main(c, a)

    messages = app.open_messages(x, main)
    check_messages(c, a)

    # The Unsolicited tab holds the focus; the first row follows it in the Tab order.
    for value in ("CQ de N0CALL, QRV 144 MHz", "Weekly", "-42"):
        x.key("Tab", "ctrl+a")
        x.type(value)
    x.key("Tab")
    row = "Unsolicited message 1"
    controls = a.row(a.frame(app.APP_NAME, app.MESSAGES_TITLE), row)
    c.expect_soon(row + " as typed", ("CQ de N0CALL, QRV 144 MHz", "Weekly", -42.0), lambda: a.row_values(controls))
    c.expect_eq(row + " number as shown", "-42", a.text(controls[2]))

    app.close(x, messages)
    app.end(c, p, main)
