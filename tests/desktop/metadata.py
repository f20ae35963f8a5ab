"""What the running program tells the desktop about itself: organisation, name, version and the
desktop entry it belongs to, read from its application object through a probe plugin, and its
window's class and icons. Usage: metadata.py PROBE_PLUGIN_DIR"""

import os
import tempfile

from kit import app, wait_until
from kit.a11y import A11y


def check(c):
    x = c.x
    plugins = c.args[0]
    fd, report = tempfile.mkstemp(prefix="probe.")
    os.close(fd)
    try:
        p = c.start(env={"QT_PLUGIN_PATH": plugins, "QT_QPA_GENERIC_PLUGINS": "zemloprobe:" + report})
        main = x.find(app.MAIN_TITLE)
        # The probe writes the report at once, ending in a line break: until then it may be
        # half there.
        def written():
            with open(report) as f:
                text = f.read()
            return text if text.endswith("\n") else None
        text = wait_until(written, 10, "the probe writes its report")
        c.expect_eq("application object",
                    ["organizationName=Kestrin", "applicationName=Zemlo by Kestrin",
                     "applicationVersion=1.0.0.0", "desktopFileName=dk.kestrin.Zemlo"],
                    text.splitlines())
    finally:
        os.unlink(report)
    # The window manager groups the window by its class; the desktop entry's StartupWMClass names it.
    c.expect_eq("window class", ("zemlo", app.APP_NAME), x.wm_class(main))
    c.expect_eq("window icon sizes", [(16, 16), (32, 32), (48, 48)], sorted(x.icon_sizes(main)))
    c.expect_eq("name on the accessibility bus", app.APP_NAME, A11y(c.session).application(app.APP_NAME).name)
    app.end(c, p, main)
