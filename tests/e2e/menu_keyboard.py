"""The menu bar's keyboard mode on the real main window, with real Alt and F10 presses through
XTEST: the highlighted entry shows in the menu bar's picture (compared with the picture before
the mode), Left and Right move it, Enter or an entry's letter chooses the entry (Messages opens
its window, the others do nothing), and Esc, a click elsewhere or F10 again leave the mode with
the keyboard focus back in the log."""

from kit import app
from kit.a11y import A11y
from kit.wait import wait_until, settled


def check(c):
    x = c.x
    p = c.start()
    main = x.find(app.MAIN_TITLE)
    x.activate_and_wait(main)
    x.settle(main)

    a = A11y(c.session)
    frame = a.frame(app.APP_NAME, app.MAIN_TITLE)
    log = a.one(frame, "text", "Message log")
    bar = a.all(frame, "menu bar")[0]
    entries = {n.name: n for n in a.all(bar, "menu item")}
    c.require(sorted(entries) == sorted(["File", "Messages", "Setup", "Help", "Kestrin"]),
              "menu entries seen: %r" % sorted(entries))
    ox, oy = x.geometry(main)[:2]

    def rect(node):
        e = node.queryComponent().getExtents(a.pyatspi.DESKTOP_COORDS)
        return (e.x - ox, e.y - oy, e.width, e.height)

    area = rect(bar)

    def picture():
        return x.image(main, area)[2]

    def changed(before, after):
        """The box (left, top, right, bottom) of the pixels that differ, in window coordinates."""
        w = area[2]
        xs, ys = [], []
        for i in range(0, min(len(before), len(after)), 4):
            if before[i:i + 3] != after[i:i + 3]:
                xs.append((i // 4) % w)
                ys.append((i // 4) // w)
        if not xs:
            return None
        return (area[0] + min(xs), area[1] + min(ys), area[0] + max(xs), area[1] + max(ys))

    def inside(box, node):
        l, t, w, h = rect(node)
        return box is not None and l <= box[0] and t <= box[1] and box[2] < l + w and box[3] < t + h

    plain = settled(picture, what="the menu bar is drawn")

    def expect_highlight(name, after):
        wait_until(lambda: inside(changed(plain, picture()), entries[name]),
                   what="the menu bar highlights %s %s" % (name, after), timeout=5)
        return picture()

    def expect_plain(after):
        wait_until(lambda: picture() == plain, what="the menu bar shows no highlight %s" % after, timeout=5)

    def expect_focus_in_log(letter, after):
        before = a.text(log).count(letter)
        x.type(letter)
        wait_until(lambda: a.text(log).count(letter) == before + 1,
                   what="%r typed %s goes into the log" % (letter, after), timeout=5)

    def messages_shown():
        return x.windows(app.MESSAGES_TITLE)

    # Alt alone: File is highlighted; Left and Right move the highlight, round the ends too.
    x.key("Alt_L")
    on_file = expect_highlight("File", "after Alt")
    for key, name in [("Right", "Messages"), ("Right", "Setup"), ("Left", "Messages"), ("Left", "File"),
                      ("Left", "Kestrin"), ("Right", "File")]:
        x.key(key)
        expect_highlight(name, "after %s" % key)
    x.key("Escape")
    expect_plain("after Esc")
    expect_focus_in_log("q", "after Esc")

    # F10 does what Alt does; an inert entry's letter leaves the mode and does nothing else.
    x.key("F10")
    c.expect_eq("picture of the menu bar after F10 equals the one after Alt", on_file,
                settled(lambda: expect_highlight("File", "after F10")))
    x.key("s")
    expect_plain("after choosing Setup by its letter")
    expect_focus_in_log("w", "after Setup was chosen")
    c.expect_eq("windows shown after choosing Setup", [], messages_shown())

    # Enter on an inert entry; F10 again; a click in the log.
    x.key("F10")
    expect_highlight("File", "after F10")
    x.key("Return")
    expect_plain("after Enter on File")
    expect_focus_in_log("e", "after Enter on File")
    x.key("F10")
    expect_highlight("File", "after F10")
    x.key("F10")
    expect_plain("after F10 again")
    expect_focus_in_log("r", "after F10 again")
    x.key("Alt_L")
    expect_highlight("File", "after Alt")
    l = rect(log)
    x.click(ox + l[0] + l[2] // 2, oy + l[1] + l[3] // 2)
    expect_plain("after a click in the log")
    expect_focus_in_log("t", "after a click in the log")

    # Enter on Messages, and Messages by its letter: the window opens (over the main window),
    # and once it is closed the main window's menu bar shows no highlight left from the mode.
    for keys in (["F10", "Right", "Return"], ["Alt_L", "m"]):
        for k in keys:
            x.key(k)
            if k != keys[-1]:
                wait_until(lambda: picture() != plain, what="the keyboard mode shows after %s" % k, timeout=5)
        messages = x.find(app.MESSAGES_TITLE)
        x.settle(messages)
        app.close(x, messages)
        x.activate_and_wait(main)
        expect_plain("after the Messages window chosen with %s closed" % " ".join(keys))
        expect_focus_in_log("y", "after the Messages window chosen with %s closed" % " ".join(keys))

    app.end(c, p, main)
