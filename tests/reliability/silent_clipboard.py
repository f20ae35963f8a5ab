"""A clipboard owner that never answers: it holds the clipboard and the selection and lets every
request go unanswered. Each user action that pastes into the Messages window asks it once (a
text's Ctrl+V, a middle click, Paste in the field's menu, Ctrl+V in a mode's text and in a number
field); opening the menu asks nothing. Each unanswered ask costs the program one wait, after which it answers again,
and the fields keep their values."""

from Xlib import X, display

from kit import app
from kit.a11y import A11y
from kit.wait import wait_until


def check(c):
    x = c.x
    p = c.start()
    main = x.find(app.MAIN_TITLE)
    messages = app.open_messages(x, main)
    a = A11y(c.session)
    frame = a.frame(app.APP_NAME, app.MESSAGES_TITLE)
    text = a.one(frame, "text", "Unsolicited message 1")
    mode = a.one(frame, "combo box", "Unsolicited message 1 mode")
    number = a.one(frame, "spin button", "Unsolicited message 1 number")
    values = lambda: (a.text(text), a.mode(mode), a.number(number))  # noqa: E731
    before = values()

    owner = display.Display(c.session.display)
    window = owner.screen().root.create_window(0, 0, 1, 1, 0, X.CopyFromParent)
    for name in ("CLIPBOARD", "PRIMARY"):
        window.set_selection_owner(owner.intern_atom(name), X.CurrentTime)
    owner.sync()

    def asks():
        """The requests the owner has had since the last call, once the program answers again."""
        x.handled(messages, 60)
        owner.sync()
        count = 0
        while owner.pending_events():
            if owner.next_event().type == X.SelectionRequest:
                count += 1
        return count

    x.key("Tab")
    wait_until(lambda: a.state(text, "focused"), what="row 1's text takes the focus")
    c.expect_eq("asks before any paste", 0, asks())
    x.key("ctrl+v")
    c.expect_eq("asks for Ctrl+V in a text field", 1, asks())
    e = text.queryComponent().getExtents(a.pyatspi.DESKTOP_COORDS)
    x.click(e.x + e.width // 2, e.y + e.height // 2, 2)
    c.expect_eq("asks for a middle click", 1, asks())
    x.key("Menu")
    wait_until(x.popups, what="the Menu key opens the field's menu")
    c.expect_eq("asks for opening the menu", 0, asks())
    x.key("p")
    wait_until(lambda: not x.popups(), what="P chooses Paste and closes the menu")
    c.expect_eq("asks for Paste in the menu", 1, asks())
    x.key("Tab")
    wait_until(lambda: a.state(mode, "focused") or any(a.state(ch, "focused") for ch in a.children(mode)),
               what="row 1's mode takes the focus")
    x.key("ctrl+v")
    c.expect_eq("asks for Ctrl+V in a mode's text", 1, asks())
    x.key("Tab")
    wait_until(lambda: a.state(number, "focused"), what="row 1's number takes the focus")
    x.key("ctrl+v")
    c.expect_eq("asks for Ctrl+V in a number field", 1, asks())
    c.expect_eq("row 1 after the pastes (text, mode, number)", before, values())

    owner.close()
    app.close(x, messages)
    app.end(c, p, main)
