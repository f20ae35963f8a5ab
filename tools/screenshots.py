"""Run by tools/screenshots.sh through the kit: pictures of both windows of the real program, as
the screen shows them once painted. Usage: screenshots.py FOLDER"""

import os

from kit import app, settled
from kit.xwin import write_png


def check(c):
    x = c.x
    folder = c.args[0]
    os.makedirs(folder, exist_ok=True)

    def save(window, name):
        x.settle(window)
        picture = settled(lambda: x.image(window), what="the picture of %r settles" % x.title(window))
        write_png(os.path.join(folder, name), *picture)

    p = c.start()
    main = x.find(app.MAIN_TITLE)
    x.activate_and_wait(main)
    save(main, "main-window.png")
    messages = app.open_messages(x, main)
    save(messages, "messages-window.png")
    app.close(x, messages)
    app.end(c, p, main)
    print("wrote %s and %s" % (os.path.join(folder, "main-window.png"), os.path.join(folder, "messages-window.png")))
