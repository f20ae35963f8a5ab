"""The X server ends under the running program: the program ends at once with exit status 1 and
one line on its error output that says the display is gone, with the Messages window open or
not, and nothing runs against the half torn down toolkit (no crash, no sanitizer report). The
argument "messages" opens the Messages window first."""

from kit import app

LINE = "zemlo: the connection to the display was lost"


def check(c):
    x = c.x
    p = c.start()
    main = x.find(app.MAIN_TITLE)
    x.activate_and_wait(main)
    if "messages" in c.args:
        app.open_messages(x, main)
    c.session.end_display()
    c.expect_exit(p, 1, timeout=20)
    lines = [line for line in p.stderr().splitlines() if line.strip()]
    c.expect_eq("error output", [LINE], lines)
