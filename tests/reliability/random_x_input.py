"""Drives the real program through X with seeded random keys, text, clicks and wheel turns on
whichever of its windows is up, and checks after every event that it still answers; then that
the Messages window still closes and the main window still ends the run with status 0.
Settings: ZEMLO_MONKEY_SEED (default 20060712), ZEMLO_MONKEY_X_EVENTS (default 300). A longer run:
ZEMLO_MONKEY_X_EVENTS=5000 ZEMLO_MONKEY_SEED=$RANDOM ctest -R random_x_input"""

import os

from kit import app, monkey


def check(c):
    seed = int(os.environ.get("ZEMLO_MONKEY_SEED", "20060712"))
    events = int(os.environ.get("ZEMLO_MONKEY_X_EVENTS", "300"))
    print("seed %d, %d events" % (seed, events), flush=True)
    x = c.x
    p = c.start()
    main = x.find(app.MAIN_TITLE)
    x.activate_and_wait(main)
    monkey.run(c, p, main, seed, events)

    c.require(x.viewable(main) or x.wm_state(main) == 3, "the main window is no longer shown")
    # It must still answer: open menus and lists close with Escape, the Messages window closes,
    # and the main window ends the run. A menu asked for by a click inside the Messages window
    # may open only once that window has closed, so this goes round until neither is left. The
    # windows are closed by the window manager's close request, as their close boxes do: after
    # random input the manager may no longer count either window as active, and then it ignores
    # Alt+F4.
    def ours():
        return [w for w in x.popups() if (x.wm_class(w) or ("",))[0] == "zemlo"]

    for _ in range(10):
        x.settle(main)
        if ours():
            x.key("Escape")
        elif x.windows(app.MESSAGES_TITLE):
            messages = x.windows(app.MESSAGES_TITLE)[0]
            x.request_close(messages)
            x.wait_gone(messages, what="the close request closes the Messages window")
        else:
            break
    c.require(not ours() and not x.windows(app.MESSAGES_TITLE), "menus or the Messages window stay open")
    x.request_close(main)
    if c.expect_exit(p, 0):
        print("%d events, the program answered after each, exit status 0" % events)
