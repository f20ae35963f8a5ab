"""The typical use of the program, written once: start it, open the Messages window with Alt+M,
edit the first Unsolicited row (its text typed, its mode picked from the list with the
keyboard, its number stepped), close the window with Alt+F4, open it again and find the values
kept, close the main window, and see the program end with exit status 0.

Run plain, under strace and under valgrind by the checks that need each; `rounds` repeats the
edit, close and reopen."""

from . import app
from .a11y import A11y
from .wait import wait_until

ROW = "Unsolicited message 1"
# The modes in the order the row's list shows them.
MODES = ["Inactive", "Every", "Random", "Ones"]


def typical_use(c, rounds=1, wrapper=(), env=None, patience=1.0, accessible=True, cwd=None):
    """Walks through the typical use on a program started in c's session and returns it after it
    has ended. `patience` stretches every wait, for a program slowed down by its wrapper.
    With `accessible`, the values are read back as a screen reader reads them; without, only the
    walk itself and the exit status are checked."""
    x = c.x
    t = 10.0 * patience
    p = c.start(env=env, wrapper=wrapper, accessible=accessible, cwd=cwd)
    main = x.find(app.MAIN_TITLE, t)
    a = A11y(c.session) if accessible else None

    text, mode, number = app.TEXT_D, "Ones", 0
    controls = [None]

    def values():
        # The window is made once, so the controls found at the first showing are read at every
        # showing; should they be gone, the row is looked up afresh in the window now shown.
        try:
            if controls[0] is not None:
                return a.row_values(controls[0])
        except Exception:
            pass
        controls[0] = a.row(a.frame(app.APP_NAME, app.MESSAGES_TITLE, t), ROW)
        return a.row_values(controls[0])

    for shown in range(rounds + 1):
        messages = app.open_messages(x, main, t)
        if a:
            when = "at the first showing" if shown == 0 else "kept after closing and reopening (%d)" % shown
            c.expect_soon("%s %s" % (ROW, when), (text, mode, float(number)), values, 2 * patience)
        if shown < rounds:
            # The focus starts on the page's tab; Tab reaches the row's text, then its mode and
            # its number.
            added = " 73!" if shown == 0 else " %d" % shown
            x.key("Tab", "End")
            x.type(added)
            text += added
            x.key("Tab", "alt+Down")
            wait_until(x.popups, t, "Alt+Down opens the mode list")
            # From Ones two steps up is Every; then Random and Every in turn.
            steps = ["Up", "Up"] if mode == "Ones" else (["Down"] if mode == "Every" else ["Up"])
            x.key(*steps, "Return")
            mode = MODES[MODES.index(mode) + (1 if steps == ["Down"] else -len(steps))]
            wait_until(lambda: not x.popups(), t, "Return closes the mode list")
            x.key("Tab", "Up")
            number += 1
            # Back to the tab, where the next showing starts.
            x.key("shift+Tab", "shift+Tab", "shift+Tab")
        app.close(x, messages, t)
        wait_until(lambda: x.focused(main), t, "the main window takes input again after Alt+F4")
    app.end(c, p, main, 2 * t)
    return p
