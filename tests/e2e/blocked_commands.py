"""While the Messages window is up, the main window's menu entries and buttons run nothing,
even when they are pressed through the accessibility interface, which Qt's modality does not
block: the Messages window stays up and modal, and the main window's log is unchanged."""

from kit import app
from kit.a11y import A11y


def press(node):
    actions = node.queryAction()
    names = [actions.getName(i).lower() for i in range(actions.nActions)]
    for wanted in ("press", "click", "activate"):
        if wanted in names:
            actions.doAction(names.index(wanted))
            return wanted
    raise AssertionError("%s %r offers no press action, only %r" % (node.getRoleName(), node.name, names))


def check(c):
    x = c.x
    p = c.start()
    main = x.find(app.MAIN_TITLE)
    x.activate_and_wait(main)
    a = A11y(c.session)
    main_frame = a.frame(app.APP_NAME, app.MAIN_TITLE)
    log = a.one(main_frame, "text", "Message log")
    entry = a.one(main_frame, "menu item", "Messages")
    stop = a.one(main_frame, "push button", "Stop")
    before = a.text(log)

    messages = app.open_messages(x, main)
    x.settle(messages)
    for node in (entry, stop, entry):
        how = press(node)
        # The main window answers once the program has handled the press and what it queued.
        x.settle(main)
        c.require(len(x.windows(app.MESSAGES_TITLE)) == 1,
                  "the Messages window is still shown after %s on %r behind it" % (how, node.name))
        c.expect("the Messages window is still modal after %s on %r" % (how, node.name),
                 "_NET_WM_STATE_MODAL" in x.net_wm_state(messages))
    c.expect_eq("log after the presses", before, a.text(log))

    # Once the Messages window is closed, the entry's Press opens it again.
    app.close(x, messages)
    press(entry)
    messages = x.find(app.MESSAGES_TITLE)
    app.close(x, messages)
    app.end(c, p, main)
