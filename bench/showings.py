#!/usr/bin/python3
"""Opens and closes a program's second window many times under a private Xvfb, and reports
the resident memory after each closing and the shared objects the process has mapped.

  showings.py -t MAIN_TITLE -d DIALOG_TITLE [-n 10] [-k alt+m] -- CMD [ARG...]

Prints one JSON object: {"rss_mib": [after 1st closing, ...], "objects": [paths...]}.
Needs python3-xlib (Debian's, hence /usr/bin/python3) and xvfb.
"""
import argparse
import json
import os
import subprocess
import sys
import tempfile
import time

from Xlib import X, XK, display as xdisplay, protocol
from Xlib.ext import xtest


def rss_mib(pid):
    with open("/proc/%d/status" % pid) as f:
        for line in f:
            if line.startswith("VmRSS:"):
                return int(line.split()[1]) / 1024.0
    raise RuntimeError("no VmRSS")


def mapped_objects(pid):
    found = set()
    with open("/proc/%d/maps" % pid) as f:
        for line in f:
            parts = line.split(None, 5)
            if len(parts) == 6 and ".so" in os.path.basename(parts[5].strip()):
                found.add(os.path.realpath(parts[5].strip()))
    return sorted(found)


def until(what, timeout=20.0):
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        got = what()
        if got:
            return got
        time.sleep(0.01)
    raise RuntimeError("timed out")


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("-t", required=True)
    ap.add_argument("-d", required=True)
    ap.add_argument("-n", type=int, default=10)
    ap.add_argument("-k", default="alt+m")
    ap.add_argument("cmd", nargs=argparse.REMAINDER)
    a = ap.parse_args()
    cmd = a.cmd[1:] if a.cmd[:1] == ["--"] else a.cmd

    tmp = tempfile.mkdtemp(prefix="showings.")
    runtime = os.path.join(tmp, "runtime")
    os.mkdir(runtime, 0o700)
    rfd, wfd = os.pipe()
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(wfd), "-screen", "0", "1280x1024x24",
                             "-nolisten", "tcp", "-noreset", "-dpi", "96"],
                            pass_fds=(wfd,), stderr=subprocess.DEVNULL)
    os.close(wfd)
    name = ":" + os.read(rfd, 64).decode().split()[0]
    env = {k: v for k, v in os.environ.items() if k not in ("QT_QPA_PLATFORM", "DBUS_SESSION_BUS_ADDRESS")}
    env.update(DISPLAY=name, XDG_RUNTIME_DIR=runtime)
    prog = subprocess.Popen(cmd, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        d = xdisplay.Display(name)
        root = d.screen().root
        wm_name = d.intern_atom("_NET_WM_NAME")
        protocols = d.intern_atom("WM_PROTOCOLS")
        delete = d.intern_atom("WM_DELETE_WINDOW")

        def shown(title):
            for w in root.query_tree().children:
                try:
                    if w.get_attributes().map_state != X.IsViewable:
                        continue
                    prop = w.get_full_property(wm_name, 0)
                    if prop and prop.value.decode("utf-8", "replace") == title:
                        return w
                except Exception:
                    pass
            return None

        def close(w):
            w.send_event(protocol.event.ClientMessage(window=w, client_type=protocols,
                                                      data=(32, [delete, X.CurrentTime, 0, 0, 0])))
            d.sync()

        keys = [d.keysym_to_keycode(XK.string_to_keysym({"alt": "Alt_L", "ctrl": "Control_L"}.get(p, p)))
                for p in a.k.split("+")]
        main_window = until(lambda: shown(a.t))
        time.sleep(1.0)
        rss = []
        for _ in range(a.n):
            main_window.set_input_focus(X.RevertToParent, X.CurrentTime)
            d.sync()
            time.sleep(0.3)
            for k in keys:
                xtest.fake_input(d, X.KeyPress, k)
            for k in reversed(keys):
                xtest.fake_input(d, X.KeyRelease, k)
            d.sync()
            dialog = until(lambda: shown(a.d))
            time.sleep(0.3)
            close(dialog)
            until(lambda: shown(a.d) is None)
            time.sleep(0.3)
            rss.append(round(rss_mib(prog.pid), 2))
        objects = mapped_objects(prog.pid)
        close(main_window)
        prog.wait(timeout=20)
        json.dump({"command": cmd, "rss_mib": rss, "objects": objects}, sys.stdout)
        print()
    finally:
        if prog.poll() is None:
            prog.kill()
            prog.wait()
        xvfb.terminate()
        xvfb.wait()
        subprocess.run(["rm", "-rf", tmp])


if __name__ == "__main__":
    main()
