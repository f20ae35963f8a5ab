"""Qt Designer with the layer's plugin, on a real display, opens both form descriptions and stays
up: each form shows in a window of its own inside Designer, made of the layer's classes (their
accessible names are the layer's), and Designer warns of nothing.
Arguments: DESIGNER PLUGIN_PATH FORMS_FOLDER"""

import os

from kit.a11y import A11y
from kit.wait import Timeout, wait_until

# Each form's window in Designer and a control only the layer's class gives that name.
FORMS = [("Unit2.ui", "Zemlo by Kestrin - Messages - Unit2.ui", "spin button", "Unsolicited message 16 number"),
         ("Main.ui", "Zemlo by Kestrin - Main.ui", "push button", "Stop")]


def check(c):
    designer, plugins, forms = c.args
    p = c.start(argv=[designer] + [os.path.join(forms, f[0]) for f in FORMS], env={"QT_PLUGIN_PATH": plugins})
    a = A11y(c.session)

    def while_up(find):
        """A probe for wait_until that stops the check at once when Designer has ended."""
        def probe():
            c.require(p.alive(), "Designer ended with status %s while opening the forms" % p.proc.poll())
            try:
                return find()
            except Timeout:
                return None
        return probe

    app = wait_until(while_up(lambda: a.application("Designer", timeout=0)), 30, "Designer is on the bus")
    for form, title, role, name in FORMS:
        # The form's window lies inside Designer's main window, not beside it.
        window = wait_until(while_up(lambda: next((f for f in a.all(app, "frame", title) if a.showing(f)), None)),
                            30, "Designer shows %s" % form)
        c.expect_eq("%s: %s %r shown" % (form, role, name), 1,
                    len([n for n in a.all(window, role, name) if a.showing(n)]))
    c.expect(p.alive(), "Designer ended after opening the forms")
    warnings = [line for line in p.stderr().splitlines() if line.strip()]
    c.expect_eq("Designer's warnings", [], warnings)
    p.kill()
