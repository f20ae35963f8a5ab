"""Keys typed the instant the Messages window is asked for: in many cycles the user presses
Alt+M and, with no pause, Tab to a row's text, Ctrl+A and a word. Each time the word replaces
the text of the row the focus went to, and nothing else changes: not the other rows, not the
main window's log. The window is the same X window at every showing. The first argument, if
any, is the number of cycles."""

from kit import app
from kit.a11y import A11y
from kit.wait import Timeout, wait_until

ROWS = ["Unsolicited message 1", "Unsolicited message 2", "Unsolicited message 3"]


def check(c):
    cycles = int(c.args[0]) if c.args else 300
    x = c.x
    p = c.start()
    a = A11y(c.session)
    main = x.find(app.MAIN_TITLE)
    log = a.one(a.frame(app.APP_NAME, app.MAIN_TITLE), "text", "Message log")
    messages = app.open_messages(x, main)
    window = messages.id
    frame = a.frame(app.APP_NAME, app.MESSAGES_TITLE)
    fields = [a.one(frame, "text", row) for row in ROWS]
    texts = [a.text(f) for f in fields]
    logged = a.text(log)
    app.close(x, messages)

    wrong = []
    for cycle in range(cycles):
        # The focus starts on the page's tab: one Tab reaches row 1's text, four row 2's.
        row = cycle % 2
        tabs = 1 + 3 * row
        word = "cycle %d" % cycle
        x.activate_and_wait(main)
        x.key("alt+m", *["Tab"] * tabs, "ctrl+a")
        x.type(word)
        messages = x.find(app.MESSAGES_TITLE)
        c.require(messages.id == window, "showing %d is X window %#x, the first was %#x" % (cycle, messages.id, window))
        x.activate_and_wait(messages)
        # Back to the tab, where the next showing starts.
        x.key(*["shift+Tab"] * tabs)
        texts[row] = word
        # The keys held for the window reach it a moment after it has the focus.
        try:
            wait_until(lambda: [a.text(f) for f in fields] == texts and a.text(log) == logged, 5,
                       "the typing of cycle %d is in place" % cycle)
        except Timeout:
            seen = [a.text(f) for f in fields]
            wrong.append("cycle %d: rows %r, log %s" % (cycle, [t[:40] for t in seen],
                                                          "unchanged" if a.text(log) == logged else "changed"))
            texts = seen
            logged = a.text(log)
            if len(wrong) == 10:
                app.close(x, messages)
                break
        app.close(x, messages)
    c.expect(not wrong, "%d of %d cycles put the typing elsewhere:\n%s" % (len(wrong), cycles, "\n".join(wrong[:10])))
    app.end(c, p, main)
