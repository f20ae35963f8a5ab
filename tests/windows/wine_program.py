"""The real Windows program under Wine, looked at from outside: the main window's title and
client size, fixed, Alt+M opens the Messages window on its Unsolicited page and each tab's letter shows
another page, Alt+F4
closes both, and the program then ends with exit status 0.

Arguments: [--icons DIR] and the command that runs a Windows program under Wine
(tools/windows/wine-run.sh and its options). DIR holds the icon's pixels as the build decoded
them (16.argb, 32.argb); with it, the window's icon must show them. When --program names a ZIP, the package is unpacked into the session and the
program is started from there on the session's own fresh Wine prefix. Set ZEMLO_KEEP_SHOTS to
a folder to keep pictures of both windows, frames included."""

import os
import struct
import zipfile

from kit import app, settled, wait_until

# Wine's programs are not on the accessibility bus.
SESSION = {"accessibility": False}
# A first start on a fresh prefix makes the prefix first, which takes a while on a slow machine.
FIRST_START = 180.0
# The pages by the letters their tabs underline; the window opens on the last one.
PAGES = (("Connection", "alt+c"), ("Hello", "alt+h"), ("Unsolicited", "alt+u"))


def check(c):
    x = c.x
    args = list(c.args)
    icons = None
    if args[:1] == ["--icons"]:
        icons, args = args[1], args[2:]
    c.require(args, "no command to run the program under Wine was given")
    program = c.program
    if program.endswith(".zip"):
        with zipfile.ZipFile(program) as z:
            z.extractall(c.session.dir)
            top = z.namelist()[0].split("/")[0]
        program = os.path.join(c.session.dir, top, "zemlo.exe")
        c.require(os.path.exists(program), "the package has no zemlo.exe in its folder")
    p = c.start(argv=args + [program], name="zemlo.exe")
    main = x.find(app.MAIN_TITLE, FIRST_START)
    x.activate_and_wait(main, 30)
    # Wine answers no _NET_WM_PING that the kit can see, so the kit's settle() cannot serve here:
    # the place and size count once they stay the same.
    settled(lambda: x.frame_geometry(main), what="the main window's place settles")

    c.expect_eq("window title", app.MAIN_TITLE, x.title(main))
    _, _, w, h = x.geometry(main)
    c.expect_eq("client width", app.MAIN_WIDTH, w)
    c.expect(app.MAIN_BELOW_MENU < h < app.MAIN_BELOW_MENU + 42,
             "client height %d is not %d plus a menu bar" % (h, app.MAIN_BELOW_MENU))
    if icons:
        expect_icon(c, main, icons)
    # A fixed window: the window manager offers no maximise or resize, and refuses a resize
    # request from another client.
    offered = {a for a in x.allowed_actions(main)
               if a.startswith(("_NET_WM_ACTION_MAXIMIZE", "_NET_WM_ACTION_RESIZE"))}
    c.expect_eq("maximise or resize offered by the window manager", set(), offered)
    x.request_size(main, 1000, 700)
    x.wm_sync(main)
    c.expect_eq("size after a resize request", (w, h), x.geometry(main)[2:])
    keep = os.environ.get("ZEMLO_KEEP_SHOTS")
    if keep:
        save_framed(x, main, os.path.join(keep, "windows-main-window.png"))

    messages = app.open_messages(x, main, 30)
    c.expect_eq("Messages window title", app.MESSAGES_TITLE, x.title(messages))

    def page():
        # The tabs and the page, once painted: the Connection and Hello pages differ only in
        # the tab that is in front.
        return settled(lambda: x.image(messages), what="the page's picture settles")

    seen = [page()]
    c.require(len(set(seen[0][2])) > 4, "the Messages window shows nothing but one colour")
    if keep:
        save_framed(x, messages, os.path.join(keep, "windows-messages-window.png"))
    for name, key in PAGES:
        x.key(key)
        try:
            wait_until(lambda: page() != seen[-1], 10, "%s shows the %s page" % (key, name))
        except AssertionError as e:
            c.fail(str(e))
        seen.append(page())
    c.expect_eq("pages shown, the one it opened on and the three chosen", len(PAGES),
                len({s[2] for s in seen[:len(PAGES)]}))
    c.expect(seen[-1] == seen[0], "the Unsolicited page chosen again does not look as it did at first")

    app.close(x, messages)
    c.expect_soon("the main window takes input again", True, lambda: x.focused(main))
    app.end(c, p, main)


def save_framed(x, window, path):
    """The window with its frame as the screen shows it."""
    from kit.xwin import write_png
    fx, fy, fw, fh = x.frame_geometry(window)
    write_png(path, *x.image(x.root, (fx, fy, fw, fh)))


def expect_icon(c, window, folder):
    """The window's icon, as Wine hands it to the window manager from the big and small icons
    of Windows, holds the program's 32- and 16-pixel images. Windows keeps them premultiplied,
    so a nearly transparent pixel may come back one step off in a colour."""
    images = {}
    v = list(c.x.prop(window, "_NET_WM_ICON") or [])
    while len(v) >= 2:
        w, h = v[0], v[1]
        images[(w, h)] = v[2:2 + w * h]
        v = v[2 + w * h:]
    c.expect_eq("window icon sizes", [(16, 16), (32, 32)], sorted(images))
    for size in (16, 32):
        with open(os.path.join(folder, "%d.argb" % size), "rb") as f:
            want = struct.unpack("<%dI" % (size * size), f.read())
        got = images.get((size, size), [])
        off = sum(1 for a, b in zip(want, got) if a != b and ((a >> 24) >= 32 or (a >> 24) != (b >> 24)))
        c.expect(len(got) == len(want) and off == 0,
                 "the %d-pixel window icon is not the program's: %d pixels differ" % (size, off))
