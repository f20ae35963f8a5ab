"""The fixed main window under sway, a tiling compositor, read through sway's own IPC: it floats
at its size instead of being tiled over the whole output, and after a full-screen state, a
resize and a tiling asked of sway its own geometry is still its size (sway may leave empty room
around it in a larger place of its own). sway runs headless inside the session, which needs no
X window manager (--wm none)."""

import glob
import json
import os
import pwd
import subprocess

from kit import app
from kit.wait import Timeout, wait_until


def check(c):
    # sway refuses to run as root; there it runs as nobody, in a runtime folder of its own that
    # the program, as root, reaches all the same.
    runtime = c.session.env["XDG_RUNTIME_DIR"]
    wrapper = []
    if os.geteuid() == 0:
        runtime = os.path.join(c.session.dir, "sway-runtime")
        os.makedirs(runtime, 0o700)
        nobody = pwd.getpwnam("nobody")
        os.chown(runtime, nobody.pw_uid, nobody.pw_gid)
        os.chmod(c.session.dir, 0o755)
        wrapper = ["setpriv", "--reuid=%d" % nobody.pw_uid, "--regid=%d" % nobody.pw_gid, "--clear-groups"]
    config = os.path.join(c.session.dir, "sway.config")
    with open(config, "w") as f:
        f.write("output * resolution 1280x1024\nxwayland disable\n")
    os.chmod(config, 0o644)
    env = {"WLR_BACKENDS": "headless", "WLR_LIBINPUT_NO_DEVICES": "1", "WLR_RENDERER": "pixman",
           "XDG_RUNTIME_DIR": runtime, "HOME": runtime}
    sway = c.start(argv=["sway", "--config", config], wrapper=wrapper, env=env, accessible=False, name="sway")
    sockets = lambda: glob.glob(os.path.join(runtime, "sway-ipc.*.sock"))
    wait_until(lambda: sockets() and glob.glob(os.path.join(runtime, "wayland-*")), 20, "sway opens its sockets")
    ipc = sockets()[0]
    display = os.path.basename(sorted(p for p in glob.glob(os.path.join(runtime, "wayland-*"))
                                      if not p.endswith(".lock"))[0])

    def swaymsg(*args):
        out = subprocess.run(["swaymsg", "-s", ipc, "-r"] + list(args), capture_output=True, text=True,
                             env=c.session.env, timeout=10)
        return json.loads(out.stdout) if out.stdout.strip() else None

    def window():
        def walk(node):
            if node.get("name") == app.MAIN_TITLE:
                return node
            for child in node.get("nodes", []) + node.get("floating_nodes", []):
                found = walk(child)
                if found:
                    return found
            return None
        return walk(swaymsg("-t", "get_tree") or {})

    p = c.start(env={"WAYLAND_DISPLAY": os.path.join(runtime, display), "QT_QPA_PLATFORM": "wayland"})
    main = wait_until(window, 20, "sway shows the main window")
    c.expect_eq("kind of the main window's place in sway", "floating_con", main["type"])
    # The window's own geometry (xdg_surface.set_window_geometry), whatever room sway gives it.
    size = (main["geometry"]["width"], main["geometry"]["height"])
    c.expect_eq("width of the main window", app.MAIN_WIDTH, size[0])

    criteria = '[title="^%s$"]' % app.MAIN_TITLE
    for what, command in (("a full-screen state", "fullscreen enable"),
                          ("a resize to 1000 x 800", "resize set 1000 800"),
                          ("tiling", "floating disable")):
        swaymsg(criteria, command)

        def settled():
            w = window()
            return w if w and not w["fullscreen_mode"] else None
        try:
            w = wait_until(settled, 10, "the main window leaves the state sway gave after %s" % what)
        except Timeout as e:
            c.fail(str(e))
            continue
        c.expect_soon("client size of the main window after %s" % what, size,
                      lambda: (lambda w: (w["geometry"]["width"], w["geometry"]["height"]))(window()))
    c.expect(p.alive(), "the program still runs")
    p.kill()
    sway.kill()
