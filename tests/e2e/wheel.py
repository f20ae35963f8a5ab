"""The wheel on the real Messages window, turned through XTEST: over a mode selector, a number
field or the page tabs that lack the focus it changes nothing and leaves the focus where it was;
over the control that has the focus it still turns it."""

from kit import app
from kit.a11y import A11y
from kit.wait import wait_until

UP, DOWN = 4, 5


def centre(node, pyatspi):
    e = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    return e.x + e.width // 2, e.y + e.height // 2


def check(c):
    x = c.x
    p = c.start()
    main = x.find(app.MAIN_TITLE)
    messages = app.open_messages(x, main)
    x.settle(messages)

    a = A11y(c.session)
    frame = a.frame(app.APP_NAME, app.MESSAGES_TITLE)
    at = lambda node: centre(node, a.pyatspi)  # noqa: E731
    text16 = a.one(frame, "text", "Unsolicited message 16")
    mode3 = a.one(frame, "combo box", "Unsolicited message 3 mode")
    number3 = a.one(frame, "spin button", "Unsolicited message 3 number")
    tabs = a.all(frame, "page tab list")[0]
    unsolicited = [t for t in a.children(tabs) if t.name == "Unsolicited"][0]
    text3 = a.one(frame, "text", "Unsolicited message 3")

    def turn(node, button, times):
        cx, cy = at(node)
        for _ in range(times):
            x.click(cx, cy, button)
        x.settle(messages)

    def values():
        return (a.mode(mode3), a.number(number3), a.showing(text3))

    # The focus in row 16's text; the pointer then wheels over row 3 and over the tabs.
    x.click(*at(text16))
    wait_until(lambda: a.state(text16, "focused"), what="row 16's text takes the focus")
    before = values()
    c.expect_eq("row 3 at the start (mode, number, page showing)", ("Every", 15, True), before)
    turn(mode3, DOWN, 1)
    turn(number3, UP, 2)
    turn(unsolicited, UP, 1)
    # One notch alone: turned back at once, a page shown and a focus moved would go unseen.
    c.expect_eq("row 3 after one notch up over the tabs", before, values())
    c.expect(a.state(text16, "focused"), "row 16's text lost the focus to one notch over the tabs")
    turn(unsolicited, DOWN, 1)
    c.expect_eq("row 3 after the wheel over controls without the focus", before, values())
    # What is typed next goes where the focus was.
    x.type("z")
    x.settle(messages)
    c.expect_eq("row 16's text after the wheel and a typed z", "z", a.text(text16))

    # The control with the focus still takes the wheel.
    x.click(*at(number3))
    wait_until(lambda: a.state(number3, "focused"), what="row 3's number takes the focus")
    turn(number3, UP, 2)
    c.expect_eq("number after two turns up over the focused field", 17, a.number(number3))
    x.click(*at(text3))
    wait_until(lambda: a.state(text3, "focused"), what="row 3's text takes the focus")
    x.key("Tab")
    wait_until(lambda: a.state(mode3, "focused") or any(a.state(ch, "focused") for ch in a.children(mode3)),
               what="row 3's mode takes the focus")
    turn(mode3, DOWN, 1)
    c.expect_eq("mode after one turn down over the focused selector", "Random", a.mode(mode3))

    app.close(x, messages)
    app.end(c, p, main)
