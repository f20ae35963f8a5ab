"""A Messages window minimised on its own from outside (a pager's or another program's
WM_CHANGE_STATE) comes back and takes the input focus when the user turns to the main window it
blocks: by a click on the main window, by the input focus and Alt+M on it, or by the Messages
entry pressed through the accessibility interface. metacity hands an activation of the main
window on to its modal dialog, and so focuses neither while the dialog is minimised; a click
on the main window reaches the program all the same."""

from Xlib import X

from kit import app
from kit.a11y import A11y
from kit.wait import Timeout, wait_until


def check(c):
    x = c.x
    p = c.start()
    main = x.find(app.MAIN_TITLE)
    x.activate_and_wait(main)
    a = A11y(c.session)
    entry = a.one(a.frame(app.APP_NAME, app.MAIN_TITLE), "menu item", "Messages")
    messages = app.open_messages(x, main)
    x.settle(messages)

    def click_main():
        mx, my, mw, mh = x.geometry(main)
        x.click(mx + mw // 2, my + mh // 2)

    def focus_and_alt_m():
        # The focus as a window manager that lets the blocked window have it gives it, and Alt+M
        # at once: either brings the Messages window back.
        main.set_input_focus(X.RevertToParent, X.CurrentTime)
        x.d.sync()
        x.key("alt+m")

    def press_entry():
        entry.queryAction().doAction(0)

    for how, turn in (("a click on the main window", click_main), ("the focus and Alt+M on the main window", focus_and_alt_m),
                      ("the Messages entry", press_entry)):
        x.minimise(messages)
        wait_until(lambda: x.wm_state(messages) == 3 and not x.viewable(messages), 10,
                   "the Messages window is minimised on its own")
        c.require(x.viewable(main), "the main window stays up while the Messages window is minimised")
        turn()
        try:
            wait_until(lambda: x.viewable(messages) and x.focused(messages), 10,
                       "the Messages window comes back with the focus after %s" % how)
        except Timeout as e:
            c.fail(str(e))
            x.activate(messages)
            wait_until(lambda: x.viewable(messages), what="the Messages window comes back when asked directly")
        c.expect_eq("Messages windows after %s" % how, 1, len(x.windows(app.MESSAGES_TITLE)))
        # What the turn set going ends before the next round.
        x.settle(main)
        x.settle(messages)
    app.close(x, messages)
    app.end(c, p, main)
